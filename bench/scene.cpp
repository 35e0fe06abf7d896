#include "bench/scene.h"

#include <cstring>

#include "bench/textures.h"
#include "platform/error.h"
#include "section/compression.h"
#include "section/sedimentation.h"
#include "tests/support/recording_outside.h"

namespace terravel::bench {
namespace {

// The sediment layers of the layered picture: enough to fold, room left for a relief
// sedimentation on top of the folds.
constexpr int kFlatLayers = 4;

}  // namespace

Scene::Scene(int width) : width_(width), section_(folder_.Path()) {
  WriteProgramTextures(folder_.Path(), width);

  testing::RecordingOutside outside;
  section_.Debut(outside);
  if (!outside.calls.empty()) throw Error("La coupe des mesures n'a pas pu être remise à zéro.");
  Canvas& observe = section_.Observe;
  reset_ = observe.Picture();

  for (int i = 0; i < kFlatLayers; ++i) {
    const SurfacePair pair = CoteMaxMin(observe.Picture());
    if (!pair.Flat() || !SedimPossible(pair, section_.ImSedim2.Height())) {
      throw Error("La coupe des mesures ne prend pas ses couches planes.");
    }
    Sedimentation(observe, pair, section_.ImSedim2, section_.ImSedim3);
  }
  layered_ = observe.Picture();

  Plissage(observe, kStandardAmplitude);
  folded_ = observe.Picture();
}

void Scene::Restore(const Bitmap& state) {
  Bitmap& picture = section_.Observe.Picture();
  if (picture.Width() != state.Width() || picture.Height() != state.Height()) {
    picture = state;
    return;
  }
  std::memcpy(picture.Pixels().data(), state.Pixels().data(),
              state.Pixels().size() * sizeof(Colour));
}

}  // namespace terravel::bench
