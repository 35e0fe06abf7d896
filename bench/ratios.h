#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace terravel::bench {

// What a measure is held to.
enum class Goal {
  kFloor,      // the memmove of the whole picture every ratio is taken against
  kOperation,  // at most kOperationGoal floors
  kRawWrite,   // the write of a file of the snapshot's size, the snapshot's own floor
  kSnapshot,   // at most kSnapshotGoal raw writes
  kReplay,     // the replay of a list: under kReplayGoalSeconds, linear in entries and width
};

constexpr double kOperationGoal = 3.0;
constexpr double kSnapshotGoal = 1.5;
constexpr double kReplayGoalSeconds = 1.0;
// How far from proportional the replay may grow, with the number of entries and with the width,
// before it counts as worse than linear.
constexpr double kLinearSlack = 1.25;

struct Measure {
  std::string name;   // the benchmark's name
  std::string label;  // what the table shows, in French
  Goal goal = Goal::kOperation;
  int width = 0;
  int entries = 0;  // replays only
};

// The console report as usual, and the median time of every benchmark kept for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::optional<double> Seconds(const std::string& name) const;

 private:
  std::map<std::string, double> seconds_;
};

// One table per width: each measure's time, its ratio to the floor of its width (and the
// snapshot's to the raw write), its goal and whether it is met; then how the replay grows.
// Gives whether every goal was met.
bool PrintRatios(std::ostream& out, const std::vector<Measure>& measures,
                 const MedianReporter& medians);

}  // namespace terravel::bench
