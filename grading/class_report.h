// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grading/exercise.h"
#include "grading/grade.h"
#include "platform/bitmap.h"
#include "section/section.h"

// The report of a class: every pupil's list graded against the answer, as one self-contained
// HTML file (pictures inline as PNG, readable offline and printed in black and white on A4: the
// class first, then one pupil a page) and as a table for a French spreadsheet. Names are UTF-8.
namespace terravel {

// A file name as the report and the terminal show it, always valid UTF-8: its UTF-8 characters as
// they are, but each byte that is not part of one, each control character (C0, DEL and C1, the
// escape and the carriage return among them) and the backslash written as "\xHH" (the
// backslash as "\\"), so that no name rewrites a terminal and two names never look alike.
std::string ShownName(std::string_view name);

// The names of the pupils' copies, from the paths given: each copy by its file name, or by as
// many of its last folders as tell it apart from the others ("d1/dupont.lst", "d2/dupont.lst"),
// shown as ShownName shows them. A path given twice keeps its full form.
std::vector<std::string> CopyNames(std::span<const std::string> paths);

class ClassReport {
 public:
  // `title` names the exercise ("Exercice n° 42, niveau moyen") or the answer's list
  // (« corrige.lst »); `key` is the answer, replayed (Replay).
  ClassReport(std::string title, const ReplayedList& key);

  // A graded list. `reset` is the section both lists were replayed from: the first error is
  // shown by the two sections at its step. The pictures are encoded at once, so that a class
  // takes no more memory than its report.
  void AddGraded(const std::string& name, const Section& reset, const ReplayedList& pupil,
                 const Grade& grade);
  // A list that could not be graded, with the reason, in French. It is marked 0.
  void AddFailed(const std::string& name, const std::string& reason);

  std::string Html() const;
  // Semicolons between fields, a decimal comma, CR LF after each row, UTF-8 with a byte-order
  // mark: what a French spreadsheet opens as it is. A text that would begin a formula takes a
  // leading apostrophe.
  std::string Csv() const;

 private:
  // A line of the lists side by side.
  struct Line {
    std::string step;   // the pupil's step number, or empty
    std::string pupil;  // the pupil's label, or empty
    std::string key;    // the key's step and label, or empty
    std::string mark;   // what is wrong, or empty
  };
  struct Row {
    std::string name;
    std::string failure;  // empty when graded
    Mark mark;
    int share_hundredths = 0;
    bool identical = false;
    std::int64_t differing_pixels = 0;
    std::int64_t counted_pixels = 0;
    std::size_t placed = 0;
    std::vector<std::string> sentences;  // Sentence::text
    // What the class summary counts: one word for each error, naming it in the key's terms.
    std::vector<std::string> errors;
    std::vector<Line> lines;
    std::vector<std::string> ignored;  // DescribeIgnoredLine
    std::string section_png;           // data addresses (PngDataUri)
    std::string differences_png;
    // The first error's sentence, and each list's section at its step (0: no error).
    std::string first_error_sentence;
    std::size_t pupil_error_step = 0;
    std::size_t key_error_step = 0;
    std::string pupil_at_error_png;
    std::string key_at_error_png;
  };

  // The lists side by side, a line each.
  static std::vector<Line> SideBySide(const Chronology& chronology,
                                      const std::vector<std::string>& key);
  std::string ClassPage() const;

  std::string title_;
  std::string model_png_;
  std::vector<std::string> key_lines_;  // code page 1252
  std::vector<Row> rows_;
};

// The answer a class is graded against, replayed (Replay), and the title of its report. The batch
// tool and the page take it, and grade each copy, through these same calls, so that their
// reports are the same bytes.
struct ClassKey {
  std::string title;
  ReplayedList key;
};
// The exercise of that number and level, as "Nouvel exercice..." draws it from `reset`.
ClassKey ExerciseClassKey(const Section& reset, std::uint32_t seed, Level level);
// The answer's list `lines`, read from the file `path`, which the title names by its file name.
ClassKey ListClassKey(const Section& reset, const std::string& path,
                      std::vector<std::string> lines);

// A pupil's list, as read, graded against `key` and added to `report`; when it cannot be graded
// (too long to align with the key), its row with the reason instead, and the reason returned.
std::optional<std::string> AddCopy(ClassReport& report, const Section& reset, const ClassKey& key,
                                   const std::string& name, std::vector<std::string> lines);

}  // namespace terravel
