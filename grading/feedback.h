// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "section/section.h"

// Telling a pupil where a list of events departs from the answer, and which of its lines the
// replay passes over. Lines are code page 1252 bytes, as in the history; every text given back
// is French, in UTF-8.
namespace terravel {

// The pictures of `lines` replayed on `section`, freshly reset: the reset's picture first, then
// the picture after each entry from 1 on (entry 0 stands for the base layer, as in the replay).
// So a list of n lines gives max(n, 1) pictures. `section` is left with `lines` as its history
// and the last picture.
std::vector<Bitmap> StepPictures(Section& section, const std::vector<std::string>& lines);

// Where the pupil's list stands against the answer.
struct StepFeedback {
  // The events, from entry 1 on, that follow the model; lines that name no event are not
  // counted.
  std::size_t following = 0;
  // The entry of the pupil's list where the section first departs from the model for good;
  // none when every step follows it. 0 when even the base pictures differ (other textures).
  std::optional<std::size_t> departing;
  // Whether the pupil's last picture is the model's.
  bool finished = false;
  // "Les 4 premiers événements suivent le modèle ; le 5e (« Erosion ») s'en écarte."
  std::string text;
};

// Compares the step pictures (StepPictures) of the answer and of the pupil's list. The pupil
// follows the model up to the last of its steps whose picture is the picture of some step of
// the answer: pictures decide, never labels, so that events whose results commute may come in
// either order. `pupil_lines` tell which entries are events, and name the departing one.
StepFeedback FeedbackBySteps(std::span<const Bitmap> answer_steps,
                             std::span<const Bitmap> pupil_steps,
                             std::span<const std::string> pupil_lines);

// A line of a list as a reader may safely be shown it, in UTF-8: control characters, the
// backslash and the double quote escaped ("\x09", "\\", "\"").
std::string ShownLine(std::string_view line);

// A line that the replay passes over because it matches no event label.
struct IgnoredLine {
  std::size_t number = 0;  // from 1, as an editor counts
  std::string line;        // as read, code page 1252
};

// The lines from the second on (the first stands for the base layer and is never replayed)
// that match no event label.
std::vector<IgnoredLine> IgnoredLines(std::span<const std::string> lines);

// « ligne 3 ignorée : "Sedimentation" (ce n'est pas un événement connu) »
std::string DescribeIgnoredLine(const IgnoredLine& ignored);

}  // namespace terravel
