#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace terravel::bench {

// The counters every benchmark reports beside its time, in seconds an iteration: the memmove
// of the whole picture timed in the same iterations, and the raw read the undo is held to.
constexpr char kMemmoveCounter[] = "memmove";
constexpr char kRawCounter[] = "brut";

// What a measure is held to.
enum class Goal {
  kOperation,  // at most kOperationGoal memmoves
  kRawWrite,   // the floor of the snapshot
  kSnapshot,   // at most kFileGoal raw writes of the same number of bytes
  kUndo,       // at most kFileGoal raw reads of the same file
  kReplay,     // under kReplayGoalSeconds, and linear in entries and in width
};

constexpr double kOperationGoal = 3.0;
constexpr double kFileGoal = 1.5;
constexpr double kReplayGoalSeconds = 1.0;
// How far beyond proportional the replay may grow, with the number of entries and with the
// width, before it counts as worse than linear.
constexpr double kLinearSlack = 1.25;

struct Measure {
  std::string name;   // the benchmark's name
  std::string label;  // what the table shows, in French
  Goal goal = Goal::kOperation;
  int width = 0;
  int entries = 0;  // replays only
};

// The median of a benchmark's repetitions, in seconds.
struct Median {
  double time = 0;
  double memmove = 0;
  double raw = 0;
};

// The console report as usual, with the medians kept for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  const Median* Find(const std::string& name) const;

 private:
  std::map<std::string, Median> medians_;
};

// 32767 as "32 767".
std::string Count(int n);

// One table per width: each measure's time, its ratio to the memmove of its own iterations (and
// for the snapshot to the raw write, for the undo to the raw read), its goal and whether it is
// met; then how the replay grows. Gives whether every goal was met.
bool PrintRatios(std::ostream& out, const std::vector<Measure>& measures,
                 const MedianReporter& medians);

}  // namespace terravel::bench
