#pragma once

#include <QString>

namespace terravel {

// The folder where the system keeps Qt's translations.
QString QtTranslationsFolder();

// Qt's own texts (file dialogs, questions, context menus) in French, and French number and date
// formats, whatever the user's locale: the whole program speaks French. Without the catalogue in
// `folder` Qt keeps its English texts; false then.
bool UseQtInFrench(const QString& folder = QtTranslationsFolder());

}  // namespace terravel
