// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/grade.h"

namespace terravel {

// Grades a pupil's replayed list: the marks and pictures come from comparing it with the answer,
// the ignored lines from the pupil's list alone.
Grade GradeList(const ReplayedList& answer, const ReplayedList& pupil) {
  Grade grade;
  grade.chronology = GradeChronology(answer, pupil);
  grade.comparison = Compare(answer.final_picture, pupil.final_picture);
  grade.differences = DifferencePicture(answer.final_picture, pupil.final_picture);
  grade.ignored = IgnoredLines(pupil.lines);
  return grade;
}

}  // namespace terravel
