// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/feedback.h"

#include <algorithm>
#include <cstdint>

#include "files/event_list.h"
#include "platform/cp1252.h"

namespace terravel {
namespace {

// "1er", "2e", "3e"...
std::string Ordinal(std::size_t n) {
  return std::to_string(n) + (n == 1 ? "er" : "e");
}

// The events among the entries from 1 up to `end` (excluded): a line the replay passes over is
// no event, and counting it would misnumber the pupil's events.
std::size_t EventsBefore(std::span<const std::string> pupil_lines, std::size_t end) {
  end = std::min(end, pupil_lines.size());
  if (end <= 1) return 0;
  return static_cast<std::size_t>(
      std::count_if(pupil_lines.begin() + 1, pupil_lines.begin() + static_cast<std::ptrdiff_t>(end),
                    [](const std::string& line) { return IsEventLabel(line); }));
}

std::string FeedbackText(const StepFeedback& feedback, std::size_t events,
                         std::span<const std::string> pupil_lines) {
  const std::size_t n = feedback.following;
  if (feedback.departing == std::size_t{0}) {
    return "La coupe de départ diffère déjà du modèle : les textures ne sont pas les mêmes.";
  }
  if (feedback.departing) {
    const std::size_t entry = *feedback.departing;
    const std::string label = entry < pupil_lines.size() ? ShownLine(pupil_lines[entry]) : "";
    // The departing entry changed the picture, so it is an event: the one after those followed.
    const std::string departing = Ordinal(n + 1) + " (« " + label + " »)";
    if (n == 0) return "Le 1er événement (« " + label + " ») s'écarte déjà du modèle.";
    if (n == 1) return "Le 1er événement suit le modèle ; le " + departing + " s'en écarte.";
    return "Les " + std::to_string(n) + " premiers événements suivent le modèle ; le " + departing +
           " s'en écarte.";
  }
  if (feedback.finished) {
    if (events == 0) return "La coupe de départ est déjà celle du modèle.";
    if (events == 1) return "L'événement suit le modèle : la coupe est celle du modèle.";
    return "Les " + std::to_string(events) + " événements suivent le modèle : la coupe est celle " +
           "du modèle.";
  }
  if (events == 0)
    return "La liste ne contient aucun événement : la coupe est restée celle de départ.";
  const std::string unfinished = ", mais la coupe n'est pas finie : il manque des événements.";
  if (events == 1) return "L'événement suit le modèle" + unfinished;
  return "Les " + std::to_string(events) + " événements suivent le modèle" + unfinished;
}

}  // namespace

std::vector<Bitmap> StepPictures(Section& section, const std::vector<std::string>& lines) {
  section.history = lines;
  std::vector<Bitmap> steps{section.Observe.Picture()};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ReplayEntry(section, lines[i]);
    steps.push_back(section.Observe.Picture());
  }
  return steps;
}

StepFeedback FeedbackBySteps(std::span<const Bitmap> answer_steps,
                             std::span<const Bitmap> pupil_steps,
                             std::span<const std::string> pupil_lines) {
  const auto in_answer = [&](const Bitmap& picture) {
    return std::find(answer_steps.begin(), answer_steps.end(), picture) != answer_steps.end();
  };
  // The last step of the pupil that is a step of the answer; the pupil may pass through pictures
  // of its own before it, by doing in another order events whose results commute.
  std::size_t last = pupil_steps.size();
  while (last > 0 && !in_answer(pupil_steps[last - 1])) --last;

  StepFeedback feedback;
  const std::size_t events = EventsBefore(pupil_lines, pupil_steps.size());
  if (last == 0) {
    feedback.departing = 0;
  } else {
    feedback.following = EventsBefore(pupil_lines, last);
    if (last < pupil_steps.size()) feedback.departing = last;
  }
  feedback.finished =
      !pupil_steps.empty() && !answer_steps.empty() && pupil_steps.back() == answer_steps.back();
  feedback.text = FeedbackText(feedback, events, pupil_lines);
  return feedback;
}

std::string ShownLine(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : line) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // The five bytes code page 1252 leaves undefined read as C1 controls.
    const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                         byte == 0x8F || byte == 0x90 || byte == 0x9D;
    if (control) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else if (ch == '\\' || ch == '"') {
      shown += '\\';
      shown += ch;
    } else {
      shown += Cp1252ToUtf8(std::string_view(&ch, 1));
    }
  }
  return shown;
}

std::vector<IgnoredLine> IgnoredLines(std::span<const std::string> lines) {
  std::vector<IgnoredLine> ignored;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!IsEventLabel(lines[i])) ignored.push_back({i + 1, lines[i]});
  }
  return ignored;
}

std::string DescribeIgnoredLine(const IgnoredLine& ignored) {
  return "ligne " + std::to_string(ignored.number) + " ignorée : \"" + ShownLine(ignored.line) +
         "\" (ce n'est pas un événement connu)";
}

}  // namespace terravel
