// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt_french.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace terravel {

QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool UseQtInFrench(const QString& folder) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Owned by the application, so that it lasts as long as the texts it gives.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::French), "qtbase", "_", folder)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace terravel
