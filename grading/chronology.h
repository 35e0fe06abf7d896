// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "section/section.h"

// Grading a pupil's list by its chronology, as a teacher marks a relative-dating exercise: each
// event of the key placed in the right order earns its share of the mark. Steps are numbered as
// the step view numbers them: the base layer is step 1, so step n is line n of the list. Lines
// are code page 1252 bytes, as in the history; every text given back is French, in UTF-8.
namespace terravel {

// One entry after the base layer, as its replay went.
struct Step {
  std::size_t number = 0;  // from 2: the base layer is step 1
  std::string label;       // as read
  // Whether the label names an event; a line the replay passes over is no step of the history's
  // chronology, but keeps its number.
  bool event = false;
  // Whether it changed the section: an event refused, or one that redraws what is there, did not.
  bool changes = false;
  // The section right before it and right after it, as fingerprints (Fingerprint): steps are
  // equivalent when they start from the same section and give the same one.
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  // Whether doing it after the next step that changes the section, instead of before it, gives
  // the same section: the two may come in either order. Filled for the key only (Replay with
  // `interchanges`).
  bool interchangeable_with_next = false;
};

// A list replayed once from the reset section. Only what the grading needs is kept of each
// step, a label and two fingerprints, never its picture: a list of the longest takes a few
// megabytes.
struct ReplayedList {
  std::vector<std::string> lines;
  std::vector<Step> steps;  // entries 1 on, in order
  Bitmap final_picture;

  // The steps that changed the section: the events the chronology is made of.
  std::vector<const Step*> Events() const;
};

// The most pairs of steps the alignment compares: the key's events that changed its section and
// the pupil's events, each count plus one, multiplied. So no pasted list can take the grading's
// memory (a byte a pair).
constexpr std::size_t kMaxAlignedCells = std::size_t{1} << 24;

// Replays `lines` on a copy of `reset` (a freshly reset section). With `interchanges`, each step
// that changes the section is also tried after the next one that does, for the key.
ReplayedList Replay(const Section& reset, std::vector<std::string> lines, bool interchanges);

// A 64-bit fingerprint of a picture, its size included.
std::uint64_t Fingerprint(const Bitmap& picture);

// How a step of the pupil's list stands against the key's.
enum class Placement {
  kRight,         // the key's event, in its place
  kInterchanged,  // in the other order than the key's neighbour, with the same section
  kOption,        // the right kind of event in its place, with another option
  kSwapped,       // exchanged with its neighbour, giving another section
  kMoved,         // the key's event, further from its place
  kMissing,       // an event of the key the pupil's list does not have
  kExtra,         // an event the key does not have
  kNoChange,      // an event of the pupil's that changed nothing
};

// One line of the alignment: a step of the pupil's, of the key's, or both.
struct AlignedStep {
  Placement placement = Placement::kRight;
  std::optional<Step> pupil;
  std::optional<Step> key;
};

// An error found in the pupil's list, with the sentence that names it.
struct ChronologyError {
  Placement placement = Placement::kExtra;
  // The step of the pupil's list where it shows: for an event missing, the step it should have
  // come before, or the last step when it should have come after it.
  std::size_t step = 0;
  // The key's step it concerns; for an event the key does not have, the key's last step before
  // it (1, the base layer, when none).
  std::size_t key_step = 1;
  // The pupil's label at that step, or empty.
  std::string label;
  // Its row of the alignment.
  std::size_t row = 0;
  // « L'étape 4 (Compression) est en trop. »
  std::string sentence;
};

// The mark out of 20, in hundredths.
struct Mark {
  int hundredths = 0;
};

// "16,5", "13,33", "20": a decimal comma, as French readers and spreadsheets write marks.
std::string FormatMark(Mark mark);

// A sentence of the feedback, and the pupil's step it speaks of, which the window opens when the
// sentence is clicked.
struct Sentence {
  std::string text;
  std::optional<std::size_t> step;

  bool operator==(const Sentence&) const = default;
};

// A pupil's list graded against the key.
struct Chronology {
  std::vector<AlignedStep> alignment;
  std::vector<ChronologyError> errors;  // in the order of the pupil's list
  // The key's events that changed its section, and the lines of the pupil's list that name an
  // event, whether it changed the section or not.
  std::size_t key_events = 0;
  std::size_t pupil_events = 0;
  // The key's events the pupil placed in the right order, options aside.
  std::size_t placed = 0;
  // Whether the pupil's section is the model's.
  bool same_section = false;
  Mark mark;
  // The errors' sentences, then the count of events when it differs, or one sentence saying all
  // is right; each begins with a capital and ends with a full stop.
  std::vector<Sentence> sentences;
};

// "Note : 16,5 / 20", as the comparison window and the page show it.
std::string MarkLine(const Chronology& chronology);

// The scale, in one sentence a teacher can repeat to pupils.
extern const char* const kMarkScale;

// Aligns the pupil's events with the key's (an edit distance over steps: right, option, swapped,
// missing, extra; steps equivalent by their sections count as right, neighbours the key may take
// in either order as interchanged) and marks the result: each key event earns 20 / n when placed
// in the right order, three quarters of that when its option differs; every missing, extra,
// moved or idle event, and every pair of events swapped, takes one event's share off. An answer
// whose section is the model's with as many events scores 20 whatever its labels. Throws Error, in
// French, when the lists are too long to align (kMaxAlignedCells).
Chronology GradeChronology(const ReplayedList& key, const ReplayedList& pupil);

}  // namespace terravel
