// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace terravel {

// The folder where the system keeps Qt's translations.
QString QtTranslationsFolder();

// Qt's own texts (file dialogs, questions, context menus) in French whatever the user's locale,
// since the whole program speaks French; French is also the default locale, in which Qt picks
// what it takes from the system, such as the file types the file dialogs show. Without the
// catalogue in `folder` Qt keeps its English texts; false then.
bool UseQtInFrench(const QString& folder = QtTranslationsFolder());

}  // namespace terravel
