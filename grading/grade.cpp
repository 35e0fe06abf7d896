// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/grade.h"

#include <utility>

namespace terravel {

ReplayedList ReplayList(Section& section, std::vector<std::string> lines) {
  ReplayedList replayed;
  replayed.steps = StepPictures(section, lines);
  replayed.lines = std::move(lines);
  return replayed;
}

Grade GradeList(const ReplayedList& answer, const ReplayedList& pupil) {
  Grade grade;
  grade.comparison = Compare(answer.Final(), pupil.Final());
  grade.differences = DifferencePicture(answer.Final(), pupil.Final());
  grade.feedback = FeedbackBySteps(answer.steps, pupil.steps, pupil.lines);
  grade.ignored = IgnoredLines(pupil.lines);
  return grade;
}

}  // namespace terravel
