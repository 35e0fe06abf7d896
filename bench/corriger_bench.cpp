// SPDX-License-Identifier: GPL-3.0-or-later
// `corriger` on a class: 35 pupils' lists of 20 events each, graded against an answer of 20
// events, the report and the marks written, as a teacher runs it. The goal is well under a
// second for the whole class.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/textures.h"
#include "grading/exercise.h"
#include "platform/line_list.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"
#include "tools/lot.h"

namespace terravel::bench {
namespace {

constexpr int kPupils = 35;
constexpr int kEvents = 20;

// The answer and the pupils' lists, each an exercise of its own seed: every pupil departs
// somewhere, as in a real class.
class Class {
 public:
  Class() {
    WriteProgramTextures(folder_.Path(), ProgramWidth());
    args_ = {"corriger"};
    for (std::uint32_t seed = 0; seed <= kPupils; ++seed) {
      Section section(folder_.Path());
      testing::RecordingOutside outside;
      section.Debut(outside);
      const std::string name =
          (folder_.Path() / ("copie" + std::to_string(seed) + ".lst")).string();
      WriteLineListFile(name, DrawExercise(section, seed, Level::kHard, kEvents));
      args_.push_back(name);
    }
    const std::filesystem::path& folder = folder_.Path();
    args_.insert(args_.end(), {"--rapport", (folder / "rapport.html").string(), "--csv",
                               (folder / "notes.csv").string(), "--dossier", folder.string()});
  }

  const std::vector<std::string>& Args() const { return args_; }

 private:
  testing::TempFolder folder_;
  std::vector<std::string> args_;
};

void BM_CorrigerClass(benchmark::State& state) {
  static const Class kClass;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    if (Lot(kClass.Args(), in, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
}
BENCHMARK(BM_CorrigerClass)
    ->Name("corriger/35 copies de 20 événements")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace terravel::bench
