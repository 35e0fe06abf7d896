// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>
#include <set>
#include <vector>

#include "app/texts.h"
#include "shell/Geo.h"
#include "shell/Geo1.h"
#include "shell/Geo2.h"
#include "shell/comparison_window.h"
#include "shell/exercise_dialog.h"
#include "tests/shell/program.h"
#include "tests/support/language.h"

namespace terravel::testing {
namespace {

// The widgets of `window` that show a text on one line: buttons, labels that do not wrap, and
// the titles of groups.
std::vector<QWidget*> OneLineTexts(QWidget& window) {
  std::vector<QWidget*> found;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (!label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull()) {
        found.push_back(label);
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (!button->text().isEmpty()) found.push_back(button);
    }
  }
  return found;
}

QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return qobject_cast<QAbstractButton*>(widget)->text();
}

TEST(Languages, EveryTextOfTheWindowAndItsBoxesIsShownWholeInEachLanguage) {
  for (const Language language : {Language::kFrench, Language::kEnglish}) {
    const InLanguage in(language);
    Program program;
    TGEOLOGIE& window = *program.GEOLOGIE;
    QWidget* const windows[] = {&window, program.Geologie1.get(), program.AboutBox.get(),
                                window.NouvelExercice, window.Comparaison};
    for (QWidget* shown : windows) {
      SCOPED_TRACE(shown->metaObject()->className());
      shown->show();
      std::size_t texts = 0;
      for (QWidget* widget : OneLineTexts(*shown)) {
        if (!widget->isVisibleTo(shown)) continue;
        ++texts;
        SCOPED_TRACE(TextOf(widget).toStdString());
        // The words are what a language changes: their width.
        EXPECT_GE(widget->width(), widget->sizeHint().width());
      }
      EXPECT_GT(texts, 0u);
      for (auto* group : shown->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(shown)) continue;
        EXPECT_GE(group->width(), group->sizeHint().width()) << group->title().toStdString();
      }
      shown->hide();
    }
    // The options dialog's groups, one at a time as each question shows them.
    TGeologie1& options = *program.Geologie1;
    options.show();
    for (RadioGroup* group : {options.OptGroup, options.GranGroup, options.FilonGroup}) {
      for (RadioGroup* each : {options.OptGroup, options.GranGroup, options.FilonGroup}) {
        each->setVisible(each == group);
      }
      for (QWidget* widget : OneLineTexts(*group)) {
        SCOPED_TRACE(TextOf(widget).toStdString());
        EXPECT_GE(widget->width(), widget->sizeHint().width());
      }
    }
    options.hide();
    // Each menu wide enough for its items, the window for its menu bar.
    for (QAction* title : window.menuBar()->actions()) {
      QMenu* menu = title->menu();
      EXPECT_GE(menu->sizeHint().width(), menu->fontMetrics().horizontalAdvance(menu->title()));
    }
    EXPECT_LE(window.menuBar()->sizeHint().width(), window.width());
  }
}

TEST(Languages, TheEnglishWindowIsTheFrenchOneWithItsTextsInEnglish) {
  std::vector<QRect> places[2];
  std::vector<QString> captions[2];
  for (const Language language : {Language::kFrench, Language::kEnglish}) {
    const InLanguage in(language);
    Program program;
    for (QAbstractButton* button : program.GEOLOGIE->findChildren<QAbstractButton*>()) {
      places[static_cast<int>(language)].push_back(button->geometry());
      captions[static_cast<int>(language)].push_back(button->text());
    }
    EXPECT_EQ(program.GEOLOGIE->windowTitle(), Text(TextId::kWindowTitle));
  }
  // The same controls at the same places; only the words differ.
  EXPECT_EQ(places[0], places[1]);
  EXPECT_NE(captions[0], captions[1]);
}

}  // namespace
}  // namespace terravel::testing
