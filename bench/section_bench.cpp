// The operations of the cross-section, timed against the physical floor of an operation that
// touches every pixel once: one memmove of the whole picture, measured in the same run. Prints
// the console report, then one table of ratios per width.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratios.h"
#include "bench/scene.h"
#include "bench/textures.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/sedimentation.h"
#include "tests/support/recording_outside.h"

namespace terravel::bench {
namespace {

// A teacher's picture for a projector, beside the program's own section.
constexpr int kWideWidth = 1600;

constexpr int kRepetitions = 5;

using Clock = std::chrono::steady_clock;

// Times `apply` alone. `prepare` runs before it in every iteration, outside the measured span,
// and puts back the state it starts from; the time of each iteration is read around `apply`
// only (manual time), so no pause of the timer is needed.
template <typename Prepare, typename Apply>
void TimeAlone(benchmark::State& state, Prepare prepare, Apply apply) {
  for (auto _ : state) {
    prepare();
    const Clock::time_point start = Clock::now();
    apply();
    benchmark::ClobberMemory();
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// The floor of the snapshot: the same number of bytes written to a file, in one write.
void RawWrite(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw Error("Écriture brute impossible.");
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (::close(fd) != 0 || !written) throw Error("Écriture brute impossible.");
}

class Suite {
 public:
  void Register(Scene& scene);
  const std::vector<Measure>& Measures() const { return measures_; }

 private:
  template <typename Body>
  benchmark::internal::Benchmark* Add(const Scene& scene, const std::string& key,
                                      const std::string& label, Goal goal, Body body) {
    const std::string name = std::to_string(scene.Width()) + "/" + key;
    measures_.push_back({name, label, goal, scene.Width(), 0});
    return benchmark::RegisterBenchmark(name.c_str(), body)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }

  std::vector<Measure> measures_;
};

void Suite::Register(Scene& scene) {
  Section& section = scene.GetSection();
  Canvas& observe = section.Observe;
  const Bitmap& folded = scene.Folded();
  const Bitmap& layered = scene.Layered();
  const std::size_t picture_bytes = folded.Pixels().size() * sizeof(Colour);

  // The states must call for the case each benchmark names.
  const SurfacePair relief = CoteMaxMin(folded);
  int sommet_granite = 0;
  if (relief.Flat() || !SedimPossible(relief, section.ImSedim2.Height()) ||
      !NivelPossible(relief, folded.Height()) || !GranitPossible(folded, sommet_granite)) {
    throw Error("La coupe plissée des mesures n'appelle pas les opérations voulues.");
  }

  Add(scene, "memmove", "memmove de l'image", Goal::kFloor,
      [&folded, picture_bytes](benchmark::State& state) {
        Bitmap to = folded;
        TimeAlone(
            state, [] {},
            [&] { std::memmove(to.Pixels().data(), folded.Pixels().data(), picture_bytes); });
      });

  Add(scene, "sedimentation", "sédimentation sur un relief", Goal::kOperation,
      [&scene, &section, &observe, relief](benchmark::State& state) {
        TimeAlone(
            state, [&] { scene.Restore(scene.Folded()); },
            [&] { Sedimentation(observe, relief, section.ImSedim2, section.ImSedim3); });
      });

  Add(scene, "erosion", "érosion d'un relief", Goal::kOperation,
      [&scene, &observe, relief](benchmark::State& state) {
        TimeAlone(
            state, [&] { scene.Restore(scene.Folded()); }, [&] { Nivelage(observe, relief); });
      });

  Add(scene, "compression", "compression", Goal::kOperation,
      [&scene, &observe, &layered](benchmark::State& state) {
        TimeAlone(
            state, [&] { scene.Restore(layered); }, [&] { Plissage(observe, kStandardAmplitude); });
      });

  Add(scene, "distension", "distension", Goal::kOperation,
      [&scene, &observe](benchmark::State& state) {
        TimeAlone(
            state, [&] { scene.Restore(scene.Folded()); },
            [&] { benchmark::DoNotOptimize(Cassure(observe, kStandardAmplitude)); });
      });

  Add(scene, "pluton", "pluton granitique", Goal::kOperation,
      [&scene, &section, &observe, sommet_granite](benchmark::State& state) {
        TimeAlone(
            state, [&] { scene.Restore(scene.Folded()); },
            [&] {
              PousseGranite(observe, sommet_granite, section.ImGranit, section.ImGranit0, 0);
            });
      });

  Add(scene, "scan", "relevé de la surface", Goal::kOperation, [&folded](benchmark::State& state) {
    TimeAlone(
        state, [] {}, [&] { benchmark::DoNotOptimize(CoteMaxMin(folded)); });
  });

  Add(scene, "granite-scan", "test du pluton", Goal::kOperation,
      [&folded](benchmark::State& state) {
        int sommet = 0;
        TimeAlone(
            state, [] {}, [&] { benchmark::DoNotOptimize(GranitPossible(folded, sommet)); });
      });

  Add(scene, "raw-write", "écriture brute des mêmes octets", Goal::kRawWrite,
      [&scene, &folded](benchmark::State& state) {
        const std::vector<std::uint8_t> bytes = EncodeBmp(folded);
        const std::filesystem::path path = scene.Folder() / "Brut.bin";
        TimeAlone(
            state, [] {}, [&] { RawWrite(path, bytes); });
      });

  Add(scene, "snapshot", "instantané (codage et écriture)", Goal::kSnapshot,
      [&scene, &section](benchmark::State& state) {
        scene.Restore(scene.Folded());
        TimeAlone(
            state, [] {}, [&] { section.SauveTempo(); });
      });

  Add(scene, "undo", "relecture de l'instantané (Annuler)", Goal::kOperation,
      [&scene, &section](benchmark::State& state) {
        scene.Restore(scene.Folded());
        section.SauveTempo();
        testing::RecordingOutside outside;
        TimeAlone(
            state, [&] { section.history.emplace_back(kSedimentation); },
            [&] { AnnulerClick(section, outside); });
        if (!outside.calls.empty() || section.Observe.Picture() != scene.Folded()) {
          state.SkipWithError("L'instantané n'a pas été relu tel quel.");
        }
      });
}

}  // namespace
}  // namespace terravel::bench

int main(int argc, char** argv) {
  using namespace terravel::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<std::unique_ptr<Scene>> scenes;
  Suite suite;
  try {
    for (const int width : {ProgramWidth(), kWideWidth}) {
      scenes.push_back(std::make_unique<Scene>(width));
      suite.Register(*scenes.back());
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }

  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool all_met = PrintRatios(std::cout, suite.Measures(), reporter);
  std::cout << (all_met ? "\nTous les objectifs sont tenus.\n"
                        : "\nDes objectifs ne sont pas tenus : voir bench/README.md.\n");
  benchmark::Shutdown();
  return 0;
}
