// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ratios.h"

#include <utility>

#include "bench/table.h"

namespace terravel::bench {
namespace {

// Keeps the median time and counters of each benchmark while the library reports its runs, then
// prints them as French tables held against their goals. MedianReporter::ReportRuns fills a map
// keyed by benchmark name, and PrintRatios looks each measure up there through Find, so the
// benchmarks must have run before it is called. All values are held in seconds and get a unit only
// when a cell is written. A measure without a median is left out of the tables and of the result.
std::string Duration(double seconds) {
  // The unit follows the size of the value: 0.00025 prints as "250.0 µs", 0.0125 as "12.50 ms" and
  // 2 as "2.000 s".
  if (seconds < 1e-3) return Format("%.1f µs", seconds * 1e6);
  if (seconds < 1.0) return Format("%.2f ms", seconds * 1e3);
  return Format("%.3f s", seconds);
}

std::string Ratio(double ratio) {
  return Format("%.2f ×", ratio);
}

const char* Verdict(bool met) {
  return met ? "oui" : "NON";
}

// The header and every line of a table pass through here, which keeps their columns aligned. The
// verdict comes last and needs no width.
void Row(std::ostream& out, const std::string& label, const std::string& time,
         const std::string& memmove, const std::string& per_memmove, const std::string& per_raw,
         const std::string& goal, const std::string& met) {
  out << Cell(label, 44) << Cell(time, 10) << Cell(memmove, 10) << Cell(per_memmove, 10)
      << Cell(per_raw, 10) << Cell(goal, 40) << met << '\n';
}

// An absent counter reads as 0, which PrintRatios takes for a floor that was not timed.
double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto it = run.counters.find(name);
  return it == run.counters.end() ? 0.0 : it->second.value;
}

}  // namespace

// 32767 as "32 767".
std::string Count(int n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits is still to come: in "32767" that is at
    // i = 2, with three left.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // A failed run leaves no median, so its measure drops out of the tables, but the console still
    // shows it below.
    if (run.error_occurred) continue;
    // With repetitions the library also reports aggregates such as the mean and the deviation;
    // only the median is kept.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // A benchmark run once has no median: its one run stands in for it.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    // The function name is the one given at registration, without the suffixes the library adds
    // for options, so it matches Measure::name. The multiplier is the number of units in a second:
    // 250 µs / 1e6 gives 0.00025 s. The counters are already in seconds.
    medians_[run.run_name.function_name] = {
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
        Counter(run, kMemmoveCounter), Counter(run, kRawCounter)};
  }
  ConsoleReporter::ReportRuns(runs);
}

// Null when the benchmark was filtered out or failed. The pointer aims into the map and stays
// valid while the reporter lives, later insertions included.
const Median* MedianReporter::Find(const std::string& name) const {
  const auto it = medians_.find(name);
  return it == medians_.end() ? nullptr : &it->second;
}

bool PrintRatios(std::ostream& out, const std::vector<Measure>& measures,
                 const MedianReporter& medians) {
  std::vector<int> widths;
  for (const Measure& m : measures) {
    // Only neighbours are compared, so the measures of one width must follow one another in the
    // list. The order is kept, and the first width serves as the reference for the replay's time
    // limit.
    if (widths.empty() || widths.back() != m.width) widths.push_back(m.width);
  }
  bool all_met = true;

  for (const int width : widths) {
    out << "\n== Coupe de " << width
        << " × 369 pixels ; memmove de l'image : " << Count(width * 369 * 4)
        << " octets, chronométré dans les itérations de chaque mesure\n";
    Row(out, "mesure", "temps", "memmove", "÷ memmove", "÷ plancher", "objectif", "tenu");
    // The floors are gathered in a pass of their own, so that the snapshot finds them wherever
    // they stand in the list.
    const Median* new_file = nullptr;
    std::vector<std::pair<const Measure*, const Median*>> write_floors;
    for (const Measure& m : measures) {
      if (m.width != width) continue;
      if (m.goal == Goal::kNewFile) new_file = medians.Find(m.name);
      if (m.goal == Goal::kWriteFloor && medians.Find(m.name)) {
        write_floors.push_back({&m, medians.Find(m.name)});
      }
    }
    for (const Measure& m : measures) {
      const Median* median = m.width == width ? medians.Find(m.name) : nullptr;
      if (!median) continue;
      const double t = median->time;
      const std::string per_memmove = Ratio(t / median->memmove);
      switch (m.goal) {
        case Goal::kOperation: {
          // With a factor of 3 and a memmove of 200 µs, the operation may take up to 600 µs, that
          // value included.
          const bool met = t <= m.factor * median->memmove;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove, "",
              "≤ " + Ratio(m.factor) + " memmove", Verdict(met));
          break;
        }
        case Goal::kWriteFloor:
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove,
              new_file ? Ratio(t / new_file->time) : "", "écriture, pour comparaison", "");
          break;
        case Goal::kNewFile:
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove, Ratio(1.0),
              "plancher de l'instantané", "");
          break;
        case Goal::kSnapshot: {
          const double floor = new_file ? new_file->time : 0.0;
          // Without the new file's time the goal counts as not met in the result, while the table
          // shows "?" rather than a verdict.
          const bool met = floor > 0 && t <= kFileGoal * floor;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove,
              floor > 0 ? Ratio(t / floor) : "", "≤ " + Ratio(kFileGoal) + " fichier neuf",
              floor > 0 ? Verdict(met) : "?");
          for (const auto& [floor_measure, floor_median] : write_floors) {
            Row(out, "  ÷ " + floor_measure->label, "", "", "", Ratio(t / floor_median->time), "",
                "");
          }
          break;
        }
        case Goal::kUndo: {
          const double raw = median->raw;
          const bool met = raw > 0 && t <= kFileGoal * raw;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove,
              raw > 0 ? Ratio(t / raw) : "",
              "≤ " + Ratio(kFileGoal) + " lecture brute (" + Duration(raw) + ")",
              raw > 0 ? Verdict(met) : "?");
          break;
        }
        case Goal::kReplay: {
          // As many warm memmoves of the picture as entries, timed in the same iterations; and
          // the second that the program's own width was first held to, wider pictures taking
          // proportionally longer.
          const double floor = median->raw;
          // The product starts from a double, so nothing is truncated: with a first width of 800,
          // a width of 1600 is allowed 2 s.
          const double seconds = kReplayGoalSeconds * width / widths.front();
          const bool met = floor > 0 && t <= kReplayGoal * floor && t < seconds;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove),
              Ratio(t / m.entries / median->memmove) + " l'entrée",
              floor > 0 ? Ratio(t / floor) : "",
              "≤ " + Ratio(kReplayGoal) + " " + Count(m.entries) + " memmove (" + Duration(floor) +
                  "), < " + Duration(seconds),
              floor > 0 ? Verdict(met) : "?");
          break;
        }
      }
    }
  }

  // The replay's growth: with the number of entries at each width, then with the width for each
  // list.
  std::vector<const Measure*> replays;
  for (const Measure& m : measures) {
    // Keeping only the replays that have a median lets the check below dereference Find without a
    // test.
    if (m.goal == Goal::kReplay && medians.Find(m.name)) replays.push_back(&m);
  }
  if (replays.empty()) return all_met;
  out << "\n== Croissance du rejeu : linéaire quand le rapport des temps est au plus "
      << Format("%.2f", kLinearSlack) << " fois le rapport des tailles\n";
  auto check = [&](const Measure& a, const Measure& b, double expected, const std::string& what) {
    const double measured = medians.Find(b.name)->time / medians.Find(a.name)->time;
    // From 1000 to 4000 entries the sizes grow 4 times, so the time may grow up to 1.25 × 4 = 5
    // times.
    const bool met = measured <= kLinearSlack * expected;
    all_met = all_met && met;
    out << Cell(what, 40) << "temps " << Cell(Ratio(measured), 9) << "taille "
        << Cell(Ratio(expected), 9) << Verdict(met) << '\n';
  };
  for (const Measure* a : replays) {
    for (const Measure* b : replays) {
      // The strict comparison takes each pair once, from the smaller to the larger, and never a
      // replay with itself.
      if (a->width == b->width && a->entries < b->entries) {
        check(*a, *b, static_cast<double>(b->entries) / a->entries,
              "W = " + std::to_string(a->width) + ", " + Count(a->entries) + " → " +
                  Count(b->entries) + " entrées");
      }
      if (a->entries == b->entries && a->width < b->width) {
        check(*a, *b, static_cast<double>(b->width) / a->width,
              Count(a->entries) + " entrées, W = " + std::to_string(a->width) + " → " +
                  std::to_string(b->width));
      }
    }
  }
  return all_met;
}

}  // namespace terravel::bench
