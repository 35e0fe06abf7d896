// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "grading/chronology.h"

// The page in a school's learning platform (SCORM 1.2).
namespace terravel {

// The mark out of 20 as the platform's score, cmi.core.score.raw, out of 100: "87.5", "100".
std::string ScormScore(Mark mark);

}  // namespace terravel
