// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "grading/comparison.h"
#include "grading/feedback.h"
#include "platform/bitmap.h"
#include "section/section.h"

// One pupil's list graded against the answer: what the class report, the window and the browser
// show of it.
namespace terravel {

// A list and the pictures of its replay, step by step (StepPictures).
struct ReplayedList {
  std::vector<std::string> lines;
  std::vector<Bitmap> steps;

  const Bitmap& Final() const { return steps.back(); }
};

// `lines` replayed on `section`, freshly reset (Section::Debut).
ReplayedList ReplayList(Section& section, std::vector<std::string> lines);

struct Grade {
  // The pupil's section against the model, the model first.
  Comparison comparison;
  // The model in pale grey, the pupil's differences in red (DifferencePicture).
  Bitmap differences;
  StepFeedback feedback;
  // The pupil's lines that the replay passed over.
  std::vector<IgnoredLine> ignored;
};

// Throws Error when the picture of the differences would be too large (DifferencePicture).
Grade GradeList(const ReplayedList& answer, const ReplayedList& pupil);

}  // namespace terravel
