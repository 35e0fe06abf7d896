// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAction;
class QMenuBar;

namespace terravel {

// Gives the title `action` of a menu bar the name `name` for screen readers, where its caption
// alone says little ("?"). Qt names a menu bar item by its caption and offers no other way.
void NameMenuTitle(QMenuBar& bar, QAction& action, const QString& name);

}  // namespace terravel
