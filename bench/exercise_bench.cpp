// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing an exercise with the program's textures, at each level, with its default count of
// events and with its most: what "Nouvel exercice", the batch tool's `exercice` and its
// worksheet wait for. Each run draws the seeds 1 to 20 in turn, so that each weighs the same.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/textures.h"
#include "grading/exercise.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::bench {
namespace {

constexpr std::uint32_t kSeeds = 20;

// A section reset from the program's textures, kept for every run.
const Section& ResetSection() {
  static const testing::TempFolder kFolder;
  static const Section kReset = [] {
    WriteProgramTextures(kFolder.Path(), ProgramWidth());
    Section section(kFolder.Path());
    testing::RecordingOutside outside;
    section.Debut(outside);
    return section;
  }();
  return kReset;
}

// Argument 0: the level's place in kLevels; argument 1: 0 for its default count, 1 for its most.
void BM_DrawExercise(benchmark::State& state) {
  const Level level = kLevels[state.range(0)];
  const int count = state.range(1) == 0 ? DefaultEventCount(level) : MaxEventCount(level);
  Section section = ResetSection();
  std::uint32_t seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    section.Observe = ResetSection().Observe;
    state.ResumeTiming();
    benchmark::DoNotOptimize(DrawExercise(section, seed % kSeeds + 1, level, count));
    ++seed;
  }
  state.SetLabel(std::to_string(count) + " événements");
}
BENCHMARK(BM_DrawExercise)
    ->Name("exercice")
    ->ArgNames({"niveau", "le plus"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(kSeeds)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace terravel::bench
