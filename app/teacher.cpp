// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/teacher.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "app/exercise_link.h"
#include "files/event_list.h"
#include "grading/class_report.h"
#include "grading/practice.h"
#include "grading/worksheet.h"
#include "platform/error.h"
#include "platform/line_list.h"
#include "platform/translation.h"

namespace terravel {
namespace {

namespace fs = std::filesystem;

// « copie.lst », the file's name only: the page's files have no folder of the teacher's.
std::string FileNamed(const fs::path& path) {
  return Filled(Tr("«\u00a0%1\u00a0»"), {ShownName(path.filename().string())});
}

// A filled first field marks a failure; the successful results below leave it empty and fill the
// others.
TeacherResult Failed(std::string reason) {
  return {std::move(reason), {}, {}, {}};
}

// The memory of a browser's tab is smaller than a computer's.
constexpr const char* kNoMemory = Translatable(
    "La mémoire de ce navigateur ne suffit pas. Fermez d'autres onglets, ou corrigez la classe en "
    "plusieurs fois.");

// Works in three stages: collect the copies, build the key from a list or an exercise number, then
// grade. A problem in the first two returns at once without a report, while an unreadable copy
// costs only its own row.
TeacherResult MakeCorrection(const Section& reset, const ClassKeyChoice& choice,
                             const fs::path& copies) {
  // The copies first, so that a teacher who forgot them is told before any long work.
  std::vector<std::string> paths;
  // With an error code the iterators do not throw: a folder that is absent or cannot be opened
  // simply yields no paths and ends in the message below.
  std::error_code ec;
  // Copies lie one level down, as in copies/0/a.lst and copies/1/a.lst, which lets two files of
  // the same name exist side by side. A file directly in `copies` cannot be opened as a folder and
  // is passed over.
  for (fs::directory_iterator slot(copies, ec), end; !ec && slot != end; slot.increment(ec)) {
    // Kept apart from `ec`, so that one unreadable subfolder does not end the outer walk.
    std::error_code inner;
    for (fs::directory_iterator it(slot->path(), inner); !inner && it != end; it.increment(inner)) {
      paths.push_back(it->path().string());
    }
  }
  // Directory order is unspecified; sorting makes the rows come out the same each time. The order
  // is that of text, so folder 10 comes before folder 2. It must be settled before CopyNames,
  // whose results are matched to `paths` by index.
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) {
    return Failed(
        Tr("Choisissez les listes des élèves\u00a0: plusieurs fichiers à la fois, ou déposez-les "
           "sur cette fenêtre."));
  }

  std::optional<ClassKey> key;
  // A list takes precedence: when one is given, the number and level are not looked at.
  if (choice.list.empty()) {
    const ExerciseNumber number = ReadExerciseNumber(choice.number);
    if (!number.seed) return Failed(number.error);
    key = ExerciseClassKey(reset, *number.seed, choice.level);
  } else {
    std::vector<std::string> lines;
    // Caught here rather than in CorrectClass, so that the message can name the key's file.
    try {
      lines = FrenchLabels(ReadLineListFile(choice.list));
    } catch (const Error& error) {
      return Failed(Filled(Tr("Le corrigé %1 ne peut être lu\u00a0: %2"),
                           {FileNamed(choice.list), error.what()}));
    }
    if (!HoldsEventList(choice.list)) {
      return Failed(Filled(Tr("Le corrigé %1 n'est pas une liste d'événements\u00a0: sa première "
                              "ligne n'est pas «\u00a0Sédimentation\u00a0»."),
                           {FileNamed(choice.list)}));
    }
    key = ListClassKey(reset, choice.list.string(), std::move(lines));
  }

  // Each copy as `terravel-lot corriger` grades it: one that cannot be read or graded gets its
  // row with the reason, and the others go on.
  ClassReport report(key->title, key->key);
  // Names are made from all the paths together, and names[i] goes with paths[i].
  const std::vector<std::string> names = CopyNames(paths);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::vector<std::string> lines;
    try {
      lines = FrenchLabels(ReadLineListFile(paths[i]));
    } catch (const Error& error) {
      // The loop goes on after an Error only; running out of memory leaves it and CorrectClass
      // drops the whole report.
      report.AddFailed(names[i], error.what());
      continue;
    }
    AddCopy(report, reset, *key, names[i], std::move(lines));
  }
  return {{}, report.Html(), "rapport.html", report.Csv()};
}

}  // namespace

// Strips spaces at both ends, then leaves the digits to ReadSeed. For "  42 ", first is 2 and the
// last digit is at 3, so two characters remain: "42".
ExerciseNumber ReadExerciseNumber(std::string_view number) {
  const std::size_t first = number.find_first_not_of(' ');
  // Text of spaces alone has no first character to keep, and substr would throw on npos; it
  // becomes empty and is reported as missing, not as malformed.
  number = first == std::string_view::npos
               ? std::string_view()
               : number.substr(first, number.find_last_not_of(' ') - first + 1);
  const std::string max = std::to_string(std::numeric_limits<std::uint32_t>::max());
  if (number.empty()) {
    return {std::nullopt, Filled(Tr("Le numéro de l'exercice manque\u00a0: un nombre entier de 0 "
                                    "à %1."),
                                 {max})};
  }
  // Refuses a sign, an inner space or 4294967296, one above the maximum, but accepts leading
  // zeros: "007" is 7.
  const std::optional<std::uint32_t> seed = ReadSeed(number);
  if (!seed) {
    return {std::nullopt, Filled(Tr("Le numéro de l'exercice, «\u00a0%1\u00a0», n'est pas un "
                                    "nombre entier de 0 à %2."),
                                 {number.substr(0, 40), max})};
  }
  return {seed, {}};
}

TeacherResult Worksheet(const Section& reset, Level level, std::string_view number) {
  const ExerciseNumber read = ReadExerciseNumber(number);
  if (!read.seed) return Failed(read.error);
  try {
    // The file name is built from the number read, not the text typed: "007" at the medium level
    // gives "fiche-moyen-7.html".
    return {{},
            WorksheetHtml(DrawExerciseFrom(reset, *read.seed, level)),
            "fiche-" + std::string(LevelName(level)) + "-" + std::to_string(*read.seed) + ".html",
            {}};
  } catch (const Error& error) {
    return Failed(error.what());
  } catch (const std::bad_alloc&) {
    return Failed(Tr(kNoMemory));
  }
}

TeacherResult CorrectClass(const Section& reset, const ClassKeyChoice& key,
                           const fs::path& copies) {
  try {
    return MakeCorrection(reset, key, copies);
  } catch (const Error& error) {
    return Failed(error.what());
  } catch (const std::bad_alloc&) {
    // Translated at the moment of failure, because the constant holds the French text and the
    // language can change during the run.
    return Failed(Tr(kNoMemory));
  }
}

}  // namespace terravel
