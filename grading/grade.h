// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "grading/chronology.h"
#include "grading/comparison.h"
#include "grading/feedback.h"
#include "platform/bitmap.h"

// One pupil's list graded against the answer: what the class report, the window and the browser
// show of it.
namespace terravel {

struct Grade {
  // The mark, the alignment of the steps and the sentences that name the errors.
  Chronology chronology;
  // The pupil's section against the model, the model first: the ressemblance.
  Comparison comparison;
  // The model in pale grey, the pupil's differences in red (DifferencePicture).
  Bitmap differences;
  // The pupil's lines that the replay passed over.
  std::vector<IgnoredLine> ignored;
};

// Throws Error when the lists are too long to align (GradeChronology) or the picture of the
// differences would be too large (DifferencePicture).
Grade GradeList(const ReplayedList& answer, const ReplayedList& pupil);

}  // namespace terravel
