// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/translation.h"

namespace terravel {

// The folder where the system keeps Qt's translations.
QString QtTranslationsFolder();

// Qt's own texts (file dialogs, questions, context menus) in the program's language whatever the
// user's locale, since the whole program speaks it; that language is also the default locale,
// in which Qt picks what it takes from the system, such as the file types the file dialogs show.
// Qt's own texts are English; for another language, without its catalogue in `folder` Qt keeps
// its English texts: false then. A later call takes the place of the one before.
bool UseQtIn(Language language, const QString& folder = QtTranslationsFolder());

}  // namespace terravel
