// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace terravel {

// The glyph of the OK buttons, a green check mark; the disabled image comes from the icon.
// Drawn here, so that it shows whatever the style's own icons are.
QIcon OkGlyph();

}  // namespace terravel
