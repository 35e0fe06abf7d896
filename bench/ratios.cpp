#include "bench/ratios.h"

#include <cstdio>

namespace terravel::bench {
namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Duration(double seconds) {
  if (seconds < 1e-3) return Format("%.1f µs", seconds * 1e6);
  if (seconds < 1.0) return Format("%.2f ms", seconds * 1e3);
  return Format("%.3f s", seconds);
}

std::string Ratio(double ratio) {
  return Format("%.2f ×", ratio);
}

// 32767 as "32 767".
std::string Count(int n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

// `text` left-aligned over `columns` characters; the labels hold accented letters, so the
// characters are counted, not the bytes.
std::string Cell(const std::string& text, std::size_t columns) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  std::string cell = text;
  if (characters < columns) cell.append(columns - characters, ' ');
  return cell + "  ";
}

const char* Verdict(bool met) {
  return met ? "oui" : "NON";
}

struct Table {
  std::ostream& out;
  void Row(const std::string& label, const std::string& time, const std::string& per_floor,
           const std::string& per_write, const std::string& goal, const std::string& met) {
    out << Cell(label, 36) << Cell(time, 11) << Cell(per_floor, 10) << Cell(per_write, 10)
        << Cell(goal, 22) << met << '\n';
  }
};

const Measure* Find(const std::vector<Measure>& measures, int width, Goal goal) {
  for (const Measure& m : measures) {
    if (m.width == width && m.goal == goal) return &m;
  }
  return nullptr;
}

}  // namespace

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
      seconds_[name] = seconds;
    } else if (run.run_type == Run::RT_Iteration && !seconds_.contains(name)) {
      // A benchmark run once has no median: its one time stands in for it.
      seconds_[name] = seconds;
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> MedianReporter::Seconds(const std::string& name) const {
  const auto it = seconds_.find(name);
  if (it == seconds_.end()) return std::nullopt;
  return it->second;
}

bool PrintRatios(std::ostream& out, const std::vector<Measure>& measures,
                 const MedianReporter& medians) {
  std::vector<int> widths;
  for (const Measure& m : measures) {
    if (widths.empty() || widths.back() != m.width) widths.push_back(m.width);
  }
  bool all_met = true;
  Table table{out};

  for (const int width : widths) {
    const Measure* floor_measure = Find(measures, width, Goal::kFloor);
    const std::optional<double> floor =
        floor_measure ? medians.Seconds(floor_measure->name) : std::nullopt;
    const Measure* raw_measure = Find(measures, width, Goal::kRawWrite);
    const std::optional<double> raw =
        raw_measure ? medians.Seconds(raw_measure->name) : std::nullopt;

    out << "\n== Coupe de " << width << " × 369 pixels";
    if (floor) {
      out << " ; plancher : un memmove de " << Count(width * 369 * 4) << " octets, "
          << Duration(*floor);
    }
    out << '\n';
    table.Row("mesure", "temps", "÷ memmove", "÷ écriture", "objectif", "tenu");

    for (const Measure& m : measures) {
      if (m.width != width) continue;
      const std::optional<double> t = medians.Seconds(m.name);
      if (!t) continue;
      const std::string per_floor = floor ? Ratio(*t / *floor) : "";
      switch (m.goal) {
        case Goal::kFloor:
          table.Row(m.label, Duration(*t), per_floor, "", "plancher", "");
          break;
        case Goal::kRawWrite:
          table.Row(m.label, Duration(*t), per_floor, Ratio(1.0), "plancher de l'écriture", "");
          break;
        case Goal::kOperation: {
          const bool met = floor && *t <= kOperationGoal * *floor;
          all_met = all_met && met;
          table.Row(m.label, Duration(*t), per_floor, "", "≤ " + Ratio(kOperationGoal) + " memmove",
                    floor ? Verdict(met) : "?");
          break;
        }
        case Goal::kSnapshot: {
          const bool met = raw && *t <= kSnapshotGoal * *raw;
          all_met = all_met && met;
          table.Row(m.label, Duration(*t), per_floor, raw ? Ratio(*t / *raw) : "",
                    "≤ " + Ratio(kSnapshotGoal) + " écriture", raw ? Verdict(met) : "?");
          break;
        }
        case Goal::kReplay: {
          const bool met = *t < kReplayGoalSeconds;
          all_met = all_met && met;
          table.Row(m.label, Duration(*t), per_floor, Duration(*t / m.entries) + "/entrée",
                    "< " + Duration(kReplayGoalSeconds), Verdict(met));
          break;
        }
      }
    }
  }

  // The replay's growth: with the number of entries at each width, then with the width for the
  // longest list.
  std::vector<const Measure*> replays;
  for (const Measure& m : measures) {
    if (m.goal == Goal::kReplay && medians.Seconds(m.name)) replays.push_back(&m);
  }
  if (replays.empty()) return all_met;
  out << "\n== Croissance du rejeu (linéaire : rapport mesuré ≤ " << Format("%.2f", kLinearSlack)
      << " × rapport attendu)\n";
  auto check = [&](const Measure& a, const Measure& b, double expected, const std::string& what) {
    const double measured = *medians.Seconds(b.name) / *medians.Seconds(a.name);
    const bool met = measured <= kLinearSlack * expected;
    all_met = all_met && met;
    out << Cell(what, 50) << "mesuré " << Cell(Ratio(measured), 9) << "attendu "
        << Cell(Ratio(expected), 9) << Verdict(met) << '\n';
  };
  for (const Measure* a : replays) {
    for (const Measure* b : replays) {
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
