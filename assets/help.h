// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace terravel {

// GEOLOGIE.HLP: the help, in the language of the run, as an HTML page in UTF-8 for a simple HTML
// viewer. It explains every button and menu and, for pupils, each geological event.
std::string MakeHelpHtml();

}  // namespace terravel
