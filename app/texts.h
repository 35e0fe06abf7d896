// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "grading/practice.h"

// The texts that the window and the page both show, beyond the captions of the commands. UTF-8.
namespace terravel {

enum class TextId : std::uint8_t {
  kWindowTitle,
  kPictureHint,
  kLevelTitle,
  kLevelGroup,
  kLevelEasy,
  kLevelMedium,
  kLevelHard,
  kLevelExpert,
  kOk,
  kCancel,
  kYes,
  kNo,
  kClose,
  kComparisonTitle,
  kIdentical,
  kLegend,
  kNoModel,
  kSolutionQuestionTitle,
  kSolutionQuestion,
  kSolutionTitle,
  kDiscardTitle,
  kDiscardQuestion,
  kExerciseLink,
  kResumeTitle,
  kResumeQuestion,
  kResume,
  kRestart,
  kStorageRefused,
  // The teacher's tools of the page.
  kTeacherMenu,
  kWorksheetItem,
  kCorrectionItem,
  kWorksheetTitle,
  kExerciseNumber,
  kShowWorksheet,
  kCorrectionTitle,
  kKeyGroup,
  kKeyList,
  kKeyExercise,
  kChooseFile,
  kNoFileChosen,
  kCopiesGroup,
  kChooseCopies,
  kDropCopies,
  kCopiesChosen,
  kCorrect,
  kNothingSent,
  kKeyMissing,
  kReportTitle,
  kPrint,
  kDownload,
  kDownloadMarks,
  // The page in a learning platform.
  kPlatformFull,
};

struct NamedText {
  TextId id;
  // How the page's elements name it (data-text).
  const char* key;
  const char* text;
};

const char* Text(TextId id);
// Every text, in the order of TextId.
std::span<const NamedText> Texts();

// The line under the mark: "Ressemblance : 87,50 %".
std::string ResemblanceLine(const Comparison& comparison);

// The caption of the step view over entry `index` of `history` (code page 1252): « Étape 3 sur 7 :
// Compression », then the principle that dates the event, as rich text (HTML that Qt's labels
// show too).
std::string StepCaptionHtml(const std::vector<std::string>& history, std::size_t index);

// The solution of `exercise`: its events from the oldest, each with the principle that dates
// it, as rich text.
std::string SolutionHtml(const Exercise& exercise);

// The feedback's sentences one a line; a sentence that names a step is a link whose address is
// the step's number, counted from 1.
std::string SentencesHtml(const Chronology& chronology);

// What the pupil is told when an exercise has just been drawn; `dialogue` tells whether the
// Dialogue mode, which the exercise's options need, is on.
std::string NewExerciseMessage(const Exercise& exercise, bool dialogue);

}  // namespace terravel
