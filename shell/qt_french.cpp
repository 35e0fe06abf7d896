// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt_french.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace terravel {

QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool UseQtIn(Language language, const QString& folder) {
  // Owned by the application, so that it lasts as long as the texts it gives.
  static QPointer<QTranslator> installed;
  delete installed;
  if (language == Language::kEnglish) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    return true;
  }
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::French), "qtbase", "_", folder)) {
    delete translator;
    return false;
  }
  installed = translator;
  return QCoreApplication::installTranslator(translator);
}

}  // namespace terravel
