// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "grading/exercise.h"
#include "section/section.h"

// The teacher's tools of the page: the worksheet of an exercise and the report of a class, made
// by the calls that `terravel-lot fiche` and `corriger` make, so that they are the same bytes.
namespace terravel {

// What a tool gives: the page's files, or why there are none, in French.
struct TeacherResult {
  std::string error;
  // The worksheet or the class report, and the name its download takes.
  std::string html;
  std::string html_name;
  // For a class, the table of the marks (ClassReport::Csv).
  std::string csv;
};
// The name the table of a class's marks is downloaded as.
inline constexpr char kMarksName[] = "notes.csv";

// The exercise of `level` whose number the teacher typed, `number`, as `--graine` takes it;
// nothing, with the reason, for anything else.
struct ExerciseNumber {
  std::optional<std::uint32_t> seed;
  std::string error;
};
ExerciseNumber ReadExerciseNumber(std::string_view number);

// The worksheet of that exercise, drawn from `reset` (a freshly reset section).
TeacherResult Worksheet(const Section& reset, Level level, std::string_view number);

// The answer of a class: the list in the file `list` or, when `list` is empty, the exercise of
// `level` and `number`.
struct ClassKeyChoice {
  std::filesystem::path list;
  Level level = Level::kMedium;
  std::string number;
};
// The report of the pupils' lists, graded against the key from `reset`: each list alone in a
// folder of its own under the folder `copies`, in the order of those folders' names; whatever is
// there in a list's place (a file the browser could not read, say) has its row with the reason.
TeacherResult CorrectClass(const Section& reset, const ClassKeyChoice& key,
                           const std::filesystem::path& copies);

}  // namespace terravel
