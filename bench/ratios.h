// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace terravel::bench {

// The counters every benchmark reports beside its time, in seconds an iteration: the memmove
// of the whole picture timed in the same iterations, and the floor some measures time in the
// same iterations too: the raw read of the undo, the memmoves of the replay.
constexpr char kMemmoveCounter[] = "memmove";
constexpr char kRawCounter[] = "brut";

// What a measure is held to.
enum class Goal {
  kOperation,   // at most `factor` memmoves of the picture
  kWriteFloor,  // a write of as many bytes as the snapshot, printed beside it
  kNewFile,     // the same bytes written to a new file: the floor the snapshot is held to
  kSnapshot,    // at most kFileGoal writes to a new file
  kUndo,        // at most kFileGoal raw reads of the same file
  kReplay,      // at most kReplayGoal times as many memmoves as entries, under
                // kReplayGoalSeconds, and linear in entries and in width
};

// The goal of the compression and the distension; the other operations keep the older one.
constexpr double kMoveGoal = 2.0;
// The fold's loop of four columns, which every x86-64 runs (SSE2).
constexpr double kSse2MoveGoal = 2.5;
constexpr double kOperationGoal = 3.0;
constexpr double kFileGoal = 1.5;
constexpr double kReplayGoal = 2.0;
constexpr double kReplayGoalSeconds = 1.0;
// How far beyond proportional the replay may grow, with the number of entries and with the
// width, before it counts as worse than linear.
constexpr double kLinearSlack = 1.25;

struct Measure {
  std::string name;   // the benchmark's name
  std::string label;  // what the table shows, in French
  Goal goal = Goal::kOperation;
  double factor = kOperationGoal;  // operations only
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

// One table per width: each measure's time, its ratio to the memmove of its own iterations and
// to its own floor (the write to a new file for the snapshot, the raw read for the undo, as
// many memmoves as entries for the replay), its goal and whether it is met; then how the replay
// grows. Gives whether every goal was met.
bool PrintRatios(std::ostream& out, const std::vector<Measure>& measures,
                 const MedianReporter& medians);

}  // namespace terravel::bench
