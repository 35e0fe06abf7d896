// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace terravel {

// The help's section on the Exercice menu and on the history step by step, with the principle
// that dates each kind of event, as the window states it.
std::string ExerciseHelpHtml();

}  // namespace terravel
