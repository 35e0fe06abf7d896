#pragma once

#include <QIcon>

namespace terravel {

// The glyph of the OK buttons, a green check mark; the disabled image comes from the icon.
// Drawn here, so that it shows whatever the style's own icons are.
QIcon OkGlyph();

}  // namespace terravel
