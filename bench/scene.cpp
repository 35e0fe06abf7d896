// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/scene.h"

#include <cstring>

#include "bench/textures.h"
#include "platform/error.h"
#include "section/compression.h"
#include "section/labels.h"
#include "section/sedimentation.h"
#include "tests/support/recording_outside.h"

namespace terravel::bench {
namespace {

// The sediment layers of the layered picture: enough to fold, room left for a relief
// sedimentation on top of the folds.
constexpr int kFlatLayers = 4;

}  // namespace

// The folder is declared before the section in the class, so its path exists when the section is
// built. The textures must be written before Debut resets the section from them. Each stage then
// works on the picture the last one left, and a copy is kept after each.
Scene::Scene(int width) : width_(width), section_(folder_.Path()) {
  WriteProgramTextures(folder_.Path(), width);

  testing::RecordingOutside outside;
  section_.Debut(outside);
  if (!outside.calls.empty()) throw Error("La coupe des mesures n'a pas pu être remise à zéro.");
  Canvas& observe = section_.Observe;
  reset_ = observe.Picture();

  for (int i = 0; i < kFlatLayers; ++i) {
    // The surface is measured again for each layer, since the layer before has moved it. A surface
    // that is no longer flat, or has no room left, stops the construction.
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

std::vector<std::string> LessonList(int entries) {
  const std::string sedimentation = kSedimentation;
  const std::string erosion = kErosion;
  const std::string lesson[] = {
      sedimentation,
      sedimentation,
      sedimentation,
      kCompression,
      sedimentation,
      erosion,
      kDistension,
      sedimentation,
      kGranite,
      erosion,
      std::string(kCompression) + kSuffixFaible,
      std::string(kDistension) + kSuffixFaible,
      sedimentation,
      std::string(kGranite) + kSuffixCentre,
      erosion,
      std::string(kCompression) + kSuffixForte,
      sedimentation,
      std::string(kDistension) + kSuffixForte,
  };
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(entries));
  // The base layer's label comes once, before the repeated lesson: 20 entries are this one, the
  // eighteen of the lesson, then its first again. Zero gives an empty list.
  if (entries > 0) list.push_back(sedimentation);
  for (std::size_t i = 0; list.size() < static_cast<std::size_t>(entries); ++i) {
    list.push_back(lesson[i % std::size(lesson)]);
  }
  return list;
}

void Scene::Restore(const Bitmap& state) {
  Bitmap& picture = section_.Observe.Picture();
  // A picture of another size is replaced whole by assignment. Otherwise the pixels are copied
  // over the existing ones, so the timed restore stays a single block copy.
  if (picture.Width() != state.Width() || picture.Height() != state.Height()) {
    picture = state;
    return;
  }
  // memcpy allows no overlap, so `state` must not be the working picture itself.
  std::memcpy(picture.Pixels().data(), state.Pixels().data(),
              state.Pixels().size() * sizeof(Colour));
}

}  // namespace terravel::bench
