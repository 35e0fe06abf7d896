// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "grading/practice.h"

namespace terravel {

// The worksheet of an exercise, one self-contained HTML page in UTF-8 laid out for A4: the model
// with a legend of the rock symbols, the instruction, a numbered table whose first row gives the
// base layers and then one blank row per event of the answer, and, on a second printed page, the
// answer key with each event's principle of relative dating and the layers that bound it.
std::string WorksheetHtml(const Exercise& exercise);

}  // namespace terravel
