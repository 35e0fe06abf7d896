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

void Row(std::ostream& out, const std::string& label, const std::string& time,
         const std::string& memmove, const std::string& per_memmove, const std::string& per_raw,
         const std::string& goal, const std::string& met) {
  out << Cell(label, 36) << Cell(time, 10) << Cell(memmove, 10) << Cell(per_memmove, 16)
      << Cell(per_raw, 8) << Cell(goal, 36) << met << '\n';
}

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
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // A benchmark run once has no median: its one run stands in for it.
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    medians_[run.run_name.function_name] = {
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
        Counter(run, kMemmoveCounter), Counter(run, kRawCounter)};
  }
  ConsoleReporter::ReportRuns(runs);
}

const Median* MedianReporter::Find(const std::string& name) const {
  const auto it = medians_.find(name);
  return it == medians_.end() ? nullptr : &it->second;
}

bool PrintRatios(std::ostream& out, const std::vector<Measure>& measures,
                 const MedianReporter& medians) {
  std::vector<int> widths;
  for (const Measure& m : measures) {
    if (widths.empty() || widths.back() != m.width) widths.push_back(m.width);
  }
  bool all_met = true;

  for (const int width : widths) {
    out << "\n== Coupe de " << width
        << " × 369 pixels ; memmove de l'image : " << Count(width * 369 * 4)
        << " octets, chronométré dans les itérations de chaque mesure\n";
    Row(out, "mesure", "temps", "memmove", "÷ memmove", "÷ brut", "objectif", "tenu");
    const Median* raw_write = nullptr;
    for (const Measure& m : measures) {
      if (m.width == width && m.goal == Goal::kRawWrite) raw_write = medians.Find(m.name);
    }
    for (const Measure& m : measures) {
      const Median* median = m.width == width ? medians.Find(m.name) : nullptr;
      if (!median) continue;
      const double t = median->time;
      const std::string per_memmove = Ratio(t / median->memmove);
      switch (m.goal) {
        case Goal::kOperation: {
          const bool met = t <= kOperationGoal * median->memmove;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove, "",
              "≤ " + Ratio(kOperationGoal) + " memmove", Verdict(met));
          break;
        }
        case Goal::kRawWrite:
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove, Ratio(1.0),
              "plancher de l'instantané", "");
          break;
        case Goal::kSnapshot:
        case Goal::kUndo: {
          const bool snapshot = m.goal == Goal::kSnapshot;
          const double raw = snapshot ? (raw_write ? raw_write->time : 0.0) : median->raw;
          const bool met = raw > 0 && t <= kFileGoal * raw;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove), per_memmove,
              raw > 0 ? Ratio(t / raw) : "",
              "≤ " + Ratio(kFileGoal) + (snapshot ? " écriture brute" : " lecture brute (") +
                  (snapshot ? "" : Duration(raw) + ")"),
              raw > 0 ? Verdict(met) : "?");
          break;
        }
        case Goal::kReplay: {
          // The second is the goal at the program's own width, the first measured; wider
          // pictures may take proportionally longer. The ratio is that of one entry.
          const double goal = kReplayGoalSeconds * width / widths.front();
          const bool met = t < goal;
          all_met = all_met && met;
          Row(out, m.label, Duration(t), Duration(median->memmove),
              Ratio(t / m.entries / median->memmove) + " l'entrée", "",
              "< " + Duration(goal) +
                  (width == widths.front() ? ""
                                           : " (1 s × " + std::to_string(width) + " / " +
                                                 std::to_string(widths.front()) + ")"),
              Verdict(met));
          break;
        }
      }
    }
  }

  // The replay's growth: with the number of entries at each width, then with the width for each
  // list.
  std::vector<const Measure*> replays;
  for (const Measure& m : measures) {
    if (m.goal == Goal::kReplay && medians.Find(m.name)) replays.push_back(&m);
  }
  if (replays.empty()) return all_met;
  out << "\n== Croissance du rejeu : linéaire quand le rapport des temps est au plus "
      << Format("%.2f", kLinearSlack) << " fois le rapport des tailles\n";
  auto check = [&](const Measure& a, const Measure& b, double expected, const std::string& what) {
    const double measured = medians.Find(b.name)->time / medians.Find(a.name)->time;
    const bool met = measured <= kLinearSlack * expected;
    all_met = all_met && met;
    out << Cell(what, 40) << "temps " << Cell(Ratio(measured), 9) << "taille "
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
