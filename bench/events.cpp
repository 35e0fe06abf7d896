// SPDX-License-Identifier: GPL-3.0-or-later
// The events and the replay of a 1,000-entry list, timed by the same code natively and in the
// browser (built with Emscripten for the benchmark page), so that scripts/bench can give the
// page's times as ratios to the native ones of the same run. No Google Benchmark: the same
// source must build for both. Prints one line per measure: its key, then its median time in
// microseconds. Arguments, if any, are the keys of the only measures to run (to profile one),
// and natively --sse2 (below).

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bench/scene.h"
#include "bench/textures.h"
#include "files/event_list.h"
#include "platform/error.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/sedimentation.h"
#include "section/tilt.h"

namespace terravel::bench {
namespace {

constexpr int kRounds = 9;
// Of operations timed together in a round: the browser's clock is coarse, to 0.1 ms.
constexpr double kRoundMicroseconds = 20000;
// Of untimed runs before the rounds.
constexpr std::chrono::milliseconds kWarm{300};
constexpr int kReplayEntries = 1000;

using Clock = std::chrono::steady_clock;

// The time of `apply` from `start`, in microseconds, the median of the rounds. Each operation
// starts from `start` put back into the picture; a round also times the restores alone, which
// it takes off.
double Median(Scene& scene, const Bitmap& start, const std::function<void()>& ready,
              const std::function<void()>& apply) {
  // Untimed runs first, for kWarm at least: the browser compiles a function when it is first
  // called, with its baseline compiler, and optimises it in the background only once it has run
  // for a while, a few hundred calls of an event. The runs of the second half tell how many
  // operations fill a round. (A single first run told it before: paying the compilation, it
  // made rounds of a few operations, so few that the rounds could end before the optimised code
  // came.)
  const Clock::time_point first = Clock::now();
  Clock::time_point half = first;
  Clock::time_point now = first;
  int runs = 0;
  int half_runs = 0;
  while (now - first < kWarm || runs == half_runs) {
    ready();
    scene.Restore(start);
    apply();
    ++runs;
    now = Clock::now();
    if (half_runs == 0 && now - first >= kWarm / 2) {
      half = now;
      half_runs = runs;
    }
  }
  const std::chrono::duration<double, std::micro> once = (now - half) / (runs - half_runs);
  const int batch = static_cast<int>(std::clamp(kRoundMicroseconds / once.count(), 1.0, 1e5));

  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < batch; ++i) {
      ready();
      scene.Restore(start);
    }
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < batch; ++i) {
      ready();
      scene.Restore(start);
      apply();
    }
    const Clock::time_point t2 = Clock::now();
    const std::chrono::duration<double, std::micro> with = t2 - t1;
    const std::chrono::duration<double, std::micro> without = t1 - t0;
    rounds.push_back((with - without).count() / batch);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

void Run(const std::vector<std::string>& keys) {
  Scene scene(ProgramWidth());
  Section& section = scene.GetSection();
  Canvas& observe = section.Observe;
  const Bitmap& folded = scene.Folded();
  const SurfacePair relief = CoteMaxMin(folded);
  int sommet_granite = 0;
  if (relief.Flat() || !GranitPossible(folded, sommet_granite)) {
    throw Error("La coupe plissée des mesures n'appelle pas les opérations voulues.");
  }
  const std::vector<std::string> lesson = LessonList(kReplayEntries);
  // Plutons and sediments only, the mix whose replay the page once did slowest.
  std::vector<std::string> plutons{kSedimentation};
  const std::string granite_mix[] = {kGranite, kSedimentation,
                                     std::string(kGranite) + kSuffixCentre, kSedimentation};
  while (plutons.size() < static_cast<std::size_t>(kReplayEntries)) {
    plutons.push_back(granite_mix[plutons.size() % 4]);
  }
  const auto nothing = [] {};
  const struct {
    const char* key;
    const Bitmap& start;
    std::function<void()> ready;
    std::function<void()> apply;
  } measures[] = {
      {"sedimentation", folded, nothing,
       [&] { Sedimentation(observe, relief, section.ImSedim2, section.ImSedim3); }},
      {"erosion", folded, nothing, [&] { Nivelage(observe, relief); }},
      {"compression", scene.Layered(), nothing, [&] { Plissage(observe, kStandardAmplitude); }},
      {"distension", folded, nothing, [&] { Cassure(observe, kStandardAmplitude); }},
      {"faille-inverse", folded, nothing, [&] { FailleInverse(observe, kStandardAmplitude); }},
      {"basculement", folded, nothing, [&] { Basculement(observe, kStandardAmplitude); }},
      {"pluton", folded, nothing,
       [&] { PousseGranite(observe, sommet_granite, section.ImGranit, section.ImGranit0, 0); }},
      {"replay-1000", scene.Reset(), [&] { section.history = lesson; }, [&] { Rejouer(section); }},
      {"replay-plutons-1000", scene.Reset(), [&] { section.history = plutons; },
       [&] { Rejouer(section); }},
  };
  for (const auto& measure : measures) {
    if (!keys.empty() && std::find(keys.begin(), keys.end(), measure.key) == keys.end()) continue;
    std::printf("%s %.3f\n", measure.key,
                Median(scene, measure.start, measure.ready, measure.apply));
  }
}

}  // namespace
}  // namespace terravel::bench

#if defined(__x86_64__)
// What GCC's __builtin_cpu_supports reads: libgcc's record of the processor, filled before main.
// The extensions up to AVX-512 BW are bits of `features`.
extern "C" struct CpuModel {
  unsigned vendor;
  unsigned type;
  unsigned subtype;
  unsigned features[1];
} __cpu_model;
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // Emscripten starts its process with the mask 0777: the textures written would be unreadable.
  ::umask(022);
#endif
  std::vector<std::string> keys(argv + 1, argv + argc);
#if defined(__x86_64__)
  // --sse2: every loop the program chooses when it starts as on a processor of SSE2 alone, the
  // width of the page's vectors (16 bytes), to set the page against a native build of its width.
  // The record cleared before anything asks; glibc's own functions (memmove) keep theirs.
  if (const auto sse2 = std::find(keys.begin(), keys.end(), "--sse2"); sse2 != keys.end()) {
    keys.erase(sse2);
    __cpu_model.features[0] = 0;
  }
#endif
  try {
    terravel::bench::Run(keys);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
