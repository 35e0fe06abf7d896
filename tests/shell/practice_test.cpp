// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>
#include <initializer_list>
#include <string>
#include <vector>

#include "grading/principles.h"
#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/section.h"
#include "shell/Geo1.h"
#include "shell/comparison_window.h"
#include "shell/exercise_dialog.h"
#include "shell/picture_view.h"
#include "shell/placement.h"
#include "shell/solution_dialog.h"
#include "shell/step_view.h"
#include "tests/shell/program.h"
#include "tests/tools/lot_runner.h"

namespace terravel::practice_test {
namespace {

namespace fs = std::filesystem;
using testing::BoxSeen;
using testing::CloseNextBox;
using testing::OnNextModal;
using testing::PathText;
using testing::Program;
using testing::RunLot;
using testing::ToImage;

// Drives the main window through step viewing, exercises, comparison and solutions, with simulated
// mouse and keys, and checks what the screen then shows. Many expected values come from running
// terravel-lot in the window's own folder, so the window and the batch tool are held to the same
// result. The Practice fixture owns the running program and holds the helpers for both sides. An
// action that opens modal windows returns only once they are closed, so their handlers must be
// armed before it is triggered. Entries are CP1252 bytes in the history and UTF-8 when read from
// the list box.
constexpr int kWidth = 401;

// Runs `act` on the next modal window of type `Modal` once it has the keyboard.
template <typename Modal>
void OnceActive(std::function<void(Modal&)> act) {
  // WhenModal calls this again for as long as it returns false, so a modal window of another type
  // is left alone and the wait goes on.
  testing::WhenModal([act = std::move(act)](QWidget& modal) {
    auto* wanted = qobject_cast<Modal*>(&modal);
    if (wanted == nullptr) return false;
    // A modal window can be up before it has the keyboard. The actions send their keys to
    // QApplication::focusWidget(), which would still be null, so activation is requested and the
    // next call looks again.
    if (!wanted->isActiveWindow() || QApplication::focusWidget() == nullptr) {
      wanted->activateWindow();
      return false;
    }
    act(*wanted);
    return true;
  });
}

// Presses the box's button of that caption, its keyboard letter aside.
void Press(QMessageBox& box, const QString& caption) {
  // The '&' that marks the keyboard letter is dropped before comparing: "Oui" finds a button whose
  // text is "&Oui". If no caption matches, nothing is clicked and the box stays open.
  for (QAbstractButton* b : box.buttons()) {
    if (QString(b->text()).remove('&') == caption) b->click();
  }
}

// Each test gets a new fixture, hence a new folder, window and history. The window starts with one
// "Sédimentation" entry, which is why the counts in the tests are one more than the number of
// event buttons clicked.
class Practice : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    // Shown and active are reached asynchronously, so both are waited for. Without an exposed
    // window there is nothing to grab or click, and without an active one the focus checks and
    // keyboard steps cannot work.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // What the place of the picture shows, from row `top` down.
  QImage PicturePlace(int top = 0) {
    // The bottom edge stays fixed while `top` moves the upper one: with 0 the area covers y 26 to
    // 394, and with 30 it starts at y 56 and is 339 high, ending at 394 again.
    return testing::Shown(window, QRect(24, 26 + top, kWidth, 369 - top));
  }
  // What `terravel-lot rendre` gives for a list of `entries`.
  Bitmap Rendered(const std::vector<std::string>& entries) {
    // The tool works on the folder that holds the window's textures, so that the two pictures can
    // be equal pixel for pixel. Both files are removed after reading, which leaves the folder as
    // the window had it and lets the names serve again at the next call.
    const fs::path list = program.Folder() / "etape.lst";
    const fs::path image = program.Folder() / "etape.bmp";
    WriteLineListFile(list, entries);
    const testing::LotRun run =
        RunLot({"rendre", list.string(), image.string(), "--dossier", program.Folder().string()});
    EXPECT_EQ(run.code, 0) << run.err;
    Bitmap picture = ReadBmpFile(image);
    fs::remove(list);
    fs::remove(image);
    return picture;
  }
  // Texts come back in UTF-8, so they compare with plain literals such as "Sédimentation", while
  // the history of the same section holds "S\351dimentation".
  std::vector<std::string> Listed() const {
    std::vector<std::string> texts;
    for (int i = 0; i < window.ListBox1->count(); ++i) {
      texts.push_back(window.ListBox1->item(i)->text().toStdString());
    }
    return texts;
  }
  void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
  // Asks for the step of entry `row`, with the keyboard or with the mouse.
  void AskStep(int row, bool keyboard) {
    // The row is made current first in both cases, since Return acts on the current entry.
    window.ListBox1->setCurrentRow(row);
    if (keyboard) {
      window.ListBox1->setFocus();
      QTest::keyClick(window.ListBox1, Qt::Key_Return);
    } else {
      // Through the window, as the system sends a double-click: press, release, press, release.
      QListWidget* list = window.ListBox1;
      // The item's rectangle is in the coordinates of the list's viewport, whereas the
      // double-click is sent to the native window, so the centre is mapped from one to the other.
      // The row must be in view for the point to fall on it.
      const QPoint at = list->visualItemRect(list->item(row)).center();
      QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                         list->viewport()->mapTo(&window, at));
    }
  }
  // Three signs must agree: the step view is off, its caption is hidden and the pixels are those
  // of the current section. Checking the pixels alone would miss a caption left behind, or a step
  // that happens to look like the section.
  bool CurrentSectionShown() {
    return !window.Etapes->Active() && !window.Etapes->Caption()->isVisible() &&
           PicturePlace() == ToImage(window.Model().Observe.Picture());
  }

  // "Nouvel exercice..." at level `niveau` (0 facile, 1 moyen, 2 difficile); the box that tells
  // its number goes into `seen`.
  const Exercise& DrawExercise(int niveau, std::shared_ptr<BoxSeen> seen) {
    // Events that no file has are given up.
    if (window.TheSession().Unsaved()) {
      // Armed only when the question will be asked. Otherwise this handler would still be waiting
      // when the number's box opens, and would be spent on that box instead.
      OnNextModal<QMessageBox>([](QMessageBox& box) { Press(box, "Oui"); });
    }
    // The dialog opens inside the trigger below, in a loop of its own. Choosing the level and then
    // OK from here is what lets that loop end.
    OnNextModal<ExerciseDialog>([niveau](ExerciseDialog& dialog) {
      dialog.NiveauGroup->Item(niveau)->click();
      dialog.OKBtn->click();
    });
    CloseNextBox(seen);
    window.Nouvelexercice1->trigger();
    const Exercise* exercise = window.ModelExercise();
    EXPECT_NE(exercise, nullptr);
    return *exercise;
  }
  // Goes through the real menu action and file dialog, so the model takes the path of a user's
  // file. The name is fixed, and a second import overwrites the first file.
  void Import(const Bitmap& model) {
    const fs::path file = program.Folder() / "modele.bmp";
    WriteBmpFile(file, model);
    testing::AnswerNextFileDialog(PathText(file));
    window.Importermodle1->trigger();
  }
  // The list is written in the form the history uses, so entries must be CP1252 bytes. A slice of
  // an exercise's answer can be passed as it is.
  void Load(const std::vector<std::string>& list) {
    const fs::path file = program.Folder() / "liste.lst";
    WriteLineListFile(file, list);
    testing::AnswerNextFileDialog(PathText(file));
    window.Charger1->trigger();
  }
  // The first line of `terravel-lot comparer`, and its picture of the differences, for the
  // section against the model.
  struct Compared {
    std::string share;
    Bitmap differences;
  };
  // Takes the section and the model from the window at the moment of the call. A test must
  // therefore call it again after every event it wants measured.
  Compared Comparer() {
    const fs::path section = program.Folder() / "coupe.bmp";
    const fs::path model = program.Folder() / "modele-compare.bmp";
    const fs::path differences = program.Folder() / "ecarts.bmp";
    WriteBmpFile(section, window.Model().Observe.Picture());
    WriteBmpFile(model, window.Model().Modele);
    const testing::LotRun run =
        RunLot({"comparer", section.string(), model.string(), "--ecarts", differences.string()});
    // Only code 2 counts as a failure here. Other codes, zero or not, are accepted, because two
    // pictures that differ are an ordinary case in these tests.
    EXPECT_NE(run.code, 2) << run.err;
    // The share is the output up to its first line break, or the whole output if there is none.
    Compared compared{run.out.substr(0, run.out.find('\n')), ReadBmpFile(differences)};
    for (const fs::path& file : {section, model, differences}) fs::remove(file);
    return compared;
  }
  // What the comparison window shows of the share and the differences.
  std::string ShownShare() const {
    // Lower-cased so that a capital in the label does not matter: the expected lines are in lower
    // case, as in "ressemblance : 100,00 %".
    return window.Comparaison->Ressemblance->text().toLower().toStdString();
  }
  // Converted to RGB32, the format ToImage gives, because QImage counts two images of different
  // formats as unequal even when their pixels agree.
  QImage ShownDifferences() const {
    return window.Comparaison->Ecarts->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Must stay declared before `window`: members are initialised in order of declaration, and the
  // reference is bound to the main window that this object creates.
  Program program{true, kWidth};
  TGEOLOGIE& window = *program.GEOLOGIE;
};

TEST_F(Practice, EachStepShowsThePictureItsListRendersAndChangesNothing) {
  // Six clicks on top of the entry present at the start make the seven entries checked below.
  // Sedim comes twice, so the same event is seen at more than one step.
  for (QPushButton* button :
       {window.Sedim, window.Plissa, window.Casse, window.Granite, window.Nivele, window.Sedim}) {
    Click(button);
  }
  const std::vector<std::string> history = window.Model().history;
  ASSERT_EQ(history.size(), 7u);
  const std::vector<std::string> listed = Listed();
  // The state is recorded before any step is shown. The time of the snapshot is kept as well as
  // its bytes, since a rewrite with equal content would show only in the time.
  const fs::path snapshot = program.Folder() / kSnapshotName;
  const std::vector<std::uint8_t> snapshot_bytes = ReadFile(snapshot, 1 << 20);
  const auto snapshot_time = fs::last_write_time(snapshot);
  ASSERT_TRUE(window.Annuler->isEnabled());

  // Indexed by row, with the number shown being the row plus one. The names are those of the
  // history entries, not of the buttons: Plissa gives "Compression", Casse "Distension" and Nivele
  // "Erosion".
  const char* const captions[] = {"Étape 1 sur 7 : Sédimentation", "Étape 2 sur 7 : Sédimentation",
                                  "Étape 3 sur 7 : Compression",   "Étape 4 sur 7 : Distension",
                                  "Étape 5 sur 7 : Granite",       "Étape 6 sur 7 : Erosion",
                                  "Étape 7 sur 7 : Sédimentation"};
  const char* const principles[] = {"superposition", "superposition", "plisse",       "faille",
                                    "pluton",        "discordance",   "superposition"};
  for (int row = 0; row < 7; ++row) {
    SCOPED_TRACE(row);
    // Even rows are asked for with Return and odd rows with a double-click, so both ways are
    // covered while moving from one step to the next without leaving the step view.
    AskStep(row, row % 2 == 0);
    ASSERT_TRUE(window.Etapes->Active());
    // A step is the section after its event, so the row's own entry is included: row 2 is rendered
    // from the first three entries.
    const Bitmap expected = Rendered({history.begin(), history.begin() + row + 1});
    EXPECT_EQ(window.Etapes->Picture(), expected);
    // The caption leaves the picture whole, which shows the step.
    QLabel* caption = window.Etapes->Caption();
    ASSERT_TRUE(caption->isVisible());
    // The picture's corner is mapped to the screen so that it can be compared with the caption's
    // frame, which is taken in screen coordinates too.
    const QRect picture(window.Observe->mapToGlobal(QPoint(0, 0)), window.Observe->size());
    EXPECT_FALSE(caption->frameGeometry().intersects(picture));
    EXPECT_EQ(caption->width(), window.Observe->width());
    EXPECT_EQ(PicturePlace(), ToImage(expected));
    const QString text = caption->text();
    EXPECT_TRUE(text.contains(QString::fromUtf8(captions[row]))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(principles[row]))) << text.toStdString();
  }
  // The last step is the current section; the first is the reset.
  EXPECT_EQ(window.Etapes->Picture(), window.Model().Observe.Picture());

  EXPECT_EQ(window.Model().history, history);
  EXPECT_EQ(Listed(), listed);
  EXPECT_TRUE(window.Annuler->isEnabled());
  EXPECT_TRUE(window.Model().annuler_enabled);
  EXPECT_EQ(ReadFile(snapshot, 1 << 20), snapshot_bytes);
  EXPECT_EQ(fs::last_write_time(snapshot), snapshot_time);

  // The undo still undoes the last event, from the snapshot of before it.
  QTest::keyClick(&window, Qt::Key_Escape);
  Click(window.Annuler);
  EXPECT_EQ(window.Model().history.size(), 6u);
  EXPECT_EQ(window.Model().Observe.Picture(), Rendered({history.begin(), history.begin() + 6}));
}

TEST_F(Practice, SeeingTheSolutionLeavesTheStepShownAsItIs) {
  DrawExercise(1, std::make_shared<BoxSeen>());
  // Adds a second entry, so that step 0 no longer looks like the current section. The ASSERT_NE
  // below confirms it: with equal pictures the last check could not tell whether the step had
  // stayed.
  Click(window.Sedim);
  AskStep(0, true);
  ASSERT_TRUE(window.Etapes->Active());
  const Bitmap step = window.Etapes->Picture();
  ASSERT_NE(step, window.Model().Observe.Picture());

  // Two windows follow one another, the question and then the solution. Both handlers are armed
  // now, and each waits for its own type.
  OnNextModal<QMessageBox>([](QMessageBox& box) { Press(box, "Oui"); });
  OnNextModal<SolutionDialog>([](SolutionDialog& dialog) { dialog.OKBtn->click(); });
  window.Voirlasolution1->trigger();
  EXPECT_FALSE(window.Voirlasolution1->isEnabled());
  // The caption and the picture still tell the same step.
  EXPECT_TRUE(window.Etapes->Active());
  EXPECT_TRUE(window.Etapes->Caption()->isVisible());
  EXPECT_EQ(PicturePlace(), ToImage(step));
}

TEST_F(Practice, TheStepsCaptionGoesAndComesBackWithTheWindow) {
  Click(window.Sedim);
  AskStep(0, true);
  ASSERT_TRUE(window.Etapes->Caption()->isVisible());
  // No wait comes between the change of state and the check, so the caption has to follow the
  // window during the change itself, in both directions.
  window.setWindowState(Qt::WindowMinimized);
  EXPECT_FALSE(window.Etapes->Caption()->isVisible());
  window.setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(window.Etapes->Caption()->isVisible());
  EXPECT_TRUE(window.Etapes->Active());
}

TEST_F(Practice, EscapeAClickOnThePictureOrAnEventButtonReturnsToTheCurrentSection) {
  Click(window.Sedim);
  Click(window.Plissa);
  const Bitmap current = window.Model().Observe.Picture();

  AskStep(1, true);
  ASSERT_TRUE(window.Etapes->Active());
  // Makes sure that the step looks different from the section. Otherwise the pixel check after
  // Escape would pass even if nothing had been redrawn.
  ASSERT_NE(PicturePlace(), ToImage(current));
  QTest::keyClick(window.ListBox1, Qt::Key_Escape);
  EXPECT_TRUE(CurrentSectionShown());

  // A click, on the caption or below it, brings the section back and does not show the model.
  for (const QPoint at : {QPoint(30, 10), QPoint(200, 300)}) {
    AskStep(0, false);
    ASSERT_TRUE(window.Etapes->Active());
    const QPoint in_window = window.Observe->mapTo(&window, at);
    // Press and release are sent apart because a held button normally shows the model. Here the
    // press already has to bring the section back, and neither it nor the release may show the
    // model.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, in_window);
    EXPECT_TRUE(CurrentSectionShown());
    EXPECT_FALSE(window.Modele->isVisible());
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, in_window);
    EXPECT_TRUE(CurrentSectionShown());
  }
  EXPECT_EQ(window.Model().Observe.Picture(), current);

  // The space bar on the picture, as the click: the section comes back, with no caption left
  // over the model.
  AskStep(1, true);
  ASSERT_TRUE(window.Etapes->Active());
  window.Observe->setFocus();
  QTest::keyPress(window.Observe, Qt::Key_Space);
  EXPECT_TRUE(CurrentSectionShown());
  EXPECT_FALSE(window.Modele->isVisible());
  // Sent to whichever widget has the keyboard at that moment, since the press may have moved the
  // focus away from the picture.
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(CurrentSectionShown());

  // The button does its event as usual.
  AskStep(0, true);
  // The event is added to the current section and not to the step on show: step 0 was displayed,
  // yet "Distension" ends up last in the full history.
  Click(window.Casse);
  EXPECT_TRUE(CurrentSectionShown());
  EXPECT_EQ(window.Model().history.back(), "Distension");
  EXPECT_NE(window.Model().Observe.Picture(), current);
}

TEST_F(Practice, StepOfALoadedEntryThatNamesNoEventSaysSo) {
  const fs::path list = program.Folder() / "liste.lst";
  WriteLineListFile(list, {"S\351dimentation", "Compression tres forte", "Erosion"});
  testing::AnswerNextFileDialog(PathText(list));
  window.Charger1->trigger();
  AskStep(1, true);
  // The expected picture leaves the second entry out: an entry that names no event draws nothing,
  // so step 2 looks the same as step 1. The caption still quotes the entry as it stands in the
  // file.
  EXPECT_EQ(window.Etapes->Picture(), Rendered({"S\351dimentation"}));
  const QString text = window.Etapes->Caption()->text();
  EXPECT_TRUE(text.contains("Étape 2 sur 3 : Compression tres forte")) << text.toStdString();
  EXPECT_TRUE(text.contains("aucun événement")) << text.toStdString();
}

// Exercice menu.

TEST_F(Practice, NewExerciseAsksBeforeGivingUpEventsNotSavedThenOffersMoyen) {
  Click(window.Sedim);
  const std::vector<std::string> history = window.Model().history;
  const Bitmap picture = window.Model().Observe.Picture();
  // Compares with the state recorded after the click above, so it can be called after each way of
  // giving up. It also checks that no model and no exercise was left behind by a draw that was
  // only begun.
  auto nothing_changed = [&] {
    EXPECT_EQ(window.Model().history, history);
    EXPECT_EQ(window.Model().Observe.Picture(), picture);
    EXPECT_TRUE(window.Model().Modele.Empty());
    EXPECT_EQ(window.ModelExercise(), nullptr);
    EXPECT_FALSE(window.Voirlasolution1->isEnabled());
  };
  // "Non" keeps the events; the level is not even asked.
  auto asked = std::make_shared<QString>();
  // No handler is armed for the level's dialog: if it opened after "Non", nothing would close it
  // and the test would not go on.
  OnNextModal<QMessageBox>([asked](QMessageBox& box) {
    *asked = box.text();
    // With "Non" as the default, pressing Enter without reading cannot throw the events away.
    EXPECT_EQ(box.defaultButton()->text(), "&Non");
    Press(box, "Non");
  });
  window.Nouvelexercice1->trigger();
  EXPECT_TRUE(asked->contains("pas été sauvés")) << asked->toStdString();
  nothing_changed();

  // "Oui", then the level's box, cancelled: nothing changes either.
  OnNextModal<QMessageBox>([](QMessageBox& box) { Press(box, "Oui"); });
  OnNextModal<ExerciseDialog>([this](ExerciseDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Nouvel exercice");
    EXPECT_EQ(dialog.windowFlags(), program.Geologie1->windowFlags());
    EXPECT_EQ(dialog.windowFlags(), kFixedDialogFrame);
    EXPECT_EQ(dialog.size(), QSize(222, 186));
    // The group keeps the buttons' margin from the edges.
    EXPECT_EQ(dialog.NiveauGroup->x(), dialog.OKBtn->x());
    EXPECT_GT(dialog.NiveauGroup->y(), 0);
    EXPECT_EQ(dialog.NiveauGroup->geometry().right(), dialog.AnnulerBtn->geometry().right());
    // Index 1 is "Moyen", the level offered as long as none has been chosen.
    EXPECT_EQ(dialog.NiveauGroup->ItemIndex(), 1);
    QStringList items;
    for (int i = 0; i < 4; ++i) items << dialog.NiveauGroup->Item(i)->text();
    EXPECT_EQ(items, QStringList({"&Facile", "&Moyen", "&Difficile", "&Expert"}));
    EXPECT_EQ(dialog.OKBtn->text(), "OK");
    EXPECT_EQ(dialog.AnnulerBtn->text(), "&Annuler");
    dialog.AnnulerBtn->click();
  });
  window.Nouvelexercice1->trigger();
  nothing_changed();

  // Once saved, the events are in a file: nothing is asked.
  const fs::path saved = program.Folder() / "cours.lst";
  testing::AnswerNextFileDialog(PathText(saved));
  window.Sauver1->trigger();
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(window.TheSession().Unsaved());
  // Only the level's dialog has a handler, so a question asked by mistake would remain unanswered.
  OnNextModal<ExerciseDialog>([](ExerciseDialog& dialog) { dialog.AnnulerBtn->click(); });
  window.Nouvelexercice1->trigger();
  nothing_changed();
}

TEST_F(Practice, WithTheKeyboardAloneAnExerciseIsDrawnComparedAndItsSolutionSeen) {
  // The level with the arrows, OK with Enter; the number's box with Enter.
  OnceActive<ExerciseDialog>([](ExerciseDialog&) {
    // The keyboard starts on the level offered, "Moyen". One Down moves to "Difficile", which is
    // why the exercise is expected to be kHard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  OnceActive<QMessageBox>(
      [](QMessageBox&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
  window.Nouvelexercice1->trigger();
  ASSERT_NE(window.ModelExercise(), nullptr);
  EXPECT_EQ(window.ModelExercise()->level, Level::kHard);

  // The comparison takes the keyboard and gives it back with Escape.
  window.Compareraumodle1->trigger();
  // The comparison window is not modal, so trigger returns at once and its activation has to be
  // waited for before it can receive keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.Comparaison));
  QTest::keyClick(window.Comparaison->focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(window.Comparaison->isVisible());

  // The question: Tab to "Oui", Enter; the solution closes with Enter.
  OnceActive<QMessageBox>([](QMessageBox&) {
    // "Non" is the default button and has the keyboard, so Shift+Tab steps back from it to "Oui",
    // and Enter then presses that button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  // Records that the solution really opened. The disabled menu entry checked below does not prove
  // by itself that anything was shown.
  bool solution_seen = false;
  OnceActive<SolutionDialog>([&solution_seen](SolutionDialog&) {
    solution_seen = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  window.Voirlasolution1->trigger();
  EXPECT_TRUE(solution_seen);
  EXPECT_FALSE(window.Voirlasolution1->isEnabled());
}

TEST_F(Practice, NewExerciseResetsTheSectionAndMakesItsPictureTheModel) {
  // Two events are made first, so that the first draw really has a history to reset and an undo to
  // disable.
  Click(window.Sedim);
  Click(window.Plissa);
  ASSERT_TRUE(window.Annuler->isEnabled());
  // Pairs the index of the level in the dialog with the word used both by the number's box and by
  // the tool's --niveau option.
  const struct {
    int niveau;
    const char* word;
  } levels[] = {{2, "difficile"}, {0, "facile"}, {3, "expert"}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.word);
    auto seen = std::make_shared<BoxSeen>();
    const Exercise& exercise = DrawExercise(level.niveau, seen);
    // What "Retour début" does.
    EXPECT_EQ(window.Model().history, std::vector<std::string>{"S\351dimentation"});
    EXPECT_EQ(Listed(), std::vector<std::string>{"Sédimentation"});
    EXPECT_FALSE(window.Annuler->isEnabled());
    EXPECT_EQ(window.Model().Observe.Picture(), Rendered({"S\351dimentation"}));
    EXPECT_EQ(window.Model().Modele, exercise.Model());
    // Its number, and the batch tool gives the same exercise for it.
    EXPECT_GE(exercise.seed, 1u);
    EXPECT_LE(exercise.seed, 99999u);
    const std::string number = std::to_string(exercise.seed);
    EXPECT_EQ(seen->caption, "Information");
    EXPECT_TRUE(seen->text.contains(QString::fromStdString("Exercice n° " + number)))
        << seen->text.toStdString();
    EXPECT_TRUE(seen->text.contains(level.word));
    const fs::path list = program.Folder() / "corrige.lst";
    const fs::path image = program.Folder() / "modele.bmp";
    // The draw is random, so no fixed picture can be expected. The number just drawn is given back
    // to the tool, which must produce the same model and the same answer.
    const testing::LotRun run =
        RunLot({"exercice", "--graine", number, "--niveau", level.word, "--dossier",
                program.Folder().string(), list.string(), image.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadBmpFile(image), window.Model().Modele);
    EXPECT_EQ(ReadLineListFile(list), exercise.answer);
    // Holding the left button shows it.
    const QPoint on_picture = window.Observe->mapTo(&window, QPoint(30, 40));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, on_picture);
    EXPECT_EQ(PicturePlace(), ToImage(exercise.Model()));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, on_picture);
    EXPECT_TRUE(CurrentSectionShown());
    EXPECT_TRUE(window.Voirlasolution1->isEnabled());
    // The level chosen is offered again.
    EXPECT_EQ(window.NouvelExercice->NiveauGroup->ItemIndex(), level.niveau);
  }
}

TEST_F(Practice, ComparisonWindowShowsWhatComparerMeasuresAndFollowsTheSection) {
  Click(window.Sedim);
  Click(window.Plissa);
  Click(window.Sedim);
  // The model is the section itself after three events. Efface and one Sedim then bring the
  // section back to the model's first two entries, so Plissa and Sedim below are the two that are
  // missing, and the last one gives 100,00 %.
  Import(window.Model().Observe.Picture());
  Click(window.Efface);
  Click(window.Sedim);

  window.Compareraumodle1->trigger();
  ComparisonWindow& comparison = *window.Comparaison;
  ASSERT_TRUE(comparison.isVisible());
  // It must not be modal, because the main window has to keep taking clicks while the comparison
  // is open.
  EXPECT_FALSE(comparison.isModal());
  Compared compared = Comparer();
  EXPECT_EQ(ShownShare(), compared.share);
  EXPECT_EQ(ShownDifferences(), ToImage(compared.differences));
  // The visible area has the size of the whole picture, so the differences are seen without
  // scrolling.
  EXPECT_EQ(comparison.Zone->viewport()->size(), QSize(kWidth, 369));
  EXPECT_FALSE(comparison.Identique->isVisible());
  // An imported model has no answer to follow.
  EXPECT_FALSE(comparison.Etapes->isVisible());
  EXPECT_FALSE(comparison.Exercice->isVisible());

  // The section changes while the window is open.
  const std::string before = ShownShare();
  Click(window.Plissa);
  compared = Comparer();
  EXPECT_NE(ShownShare(), before);
  EXPECT_EQ(ShownShare(), compared.share);
  EXPECT_EQ(ShownDifferences(), ToImage(compared.differences));
  EXPECT_FALSE(comparison.Identique->isVisible());
  Click(window.Sedim);
  EXPECT_EQ(ShownShare(), "ressemblance : 100,00 %");
  EXPECT_TRUE(comparison.Identique->isVisible());
  EXPECT_EQ(comparison.Identique->text(), "Identique au modèle !");

  // Escape closes it, and so does its button.
  comparison.activateWindow();
  QTest::keyClick(&comparison, Qt::Key_Escape);
  EXPECT_FALSE(comparison.isVisible());
  window.Compareraumodle1->trigger();
  ASSERT_TRUE(comparison.isVisible());
  comparison.Fermer->click();
  EXPECT_FALSE(comparison.isVisible());
}

TEST_F(Practice, ComparisonWithoutModelSaysOneIsNeeded) {
  window.Compareraumodle1->trigger();
  ComparisonWindow& comparison = *window.Comparaison;
  ASSERT_TRUE(comparison.isVisible());
  EXPECT_TRUE(comparison.SansModele->isVisible());
  EXPECT_TRUE(comparison.SansModele->text().contains("Importez d'abord un modèle"));
  EXPECT_TRUE(comparison.SansModele->text().contains("Nouvel exercice"));
  // The list's type is written out because the parts have different pointer types, from which a
  // plain braced list could not deduce a common one.
  for (QWidget* part : std::initializer_list<QWidget*>{
           comparison.Ressemblance, comparison.Identique, comparison.Zone, comparison.Etapes}) {
    EXPECT_FALSE(part->isVisible());
  }
  // A model imported meanwhile is compared at once.
  Import(window.Model().Observe.Picture());
  EXPECT_FALSE(comparison.SansModele->isVisible());
  EXPECT_EQ(ShownShare(), "ressemblance : 100,00 %");
}

TEST_F(Practice, ComparisonWithAnExerciseFollowsItsAnswerStepByStep) {
  const Exercise& exercise = DrawExercise(1, std::make_shared<BoxSeen>());
  // The first three entries are taken below, so a shorter answer would make that range invalid.
  ASSERT_GE(exercise.answer.size(), 3u);
  window.Compareraumodle1->trigger();
  ComparisonWindow& comparison = *window.Comparaison;
  EXPECT_TRUE(comparison.Exercice->text().contains(QString::number(exercise.seed)));
  EXPECT_TRUE(comparison.Etapes->isVisible());
  EXPECT_EQ(ShownShare(), Comparer().share);

  // Half the answer, as its list: the feedback is the core's, and the share comparer's.
  Load({exercise.answer.begin(), exercise.answer.begin() + 3});
  // The same comparison is computed directly from the window's state, and its mark and sentences
  // serve as the expected texts.
  const Attempt attempt = CompareWithModel(window.Model(), window.Model().Modele, &exercise);
  ASSERT_TRUE(attempt.chronology.has_value());
  EXPECT_EQ(comparison.Note->text().toStdString(), MarkLine(*attempt.chronology));
  ASSERT_FALSE(attempt.chronology->sentences.empty());
  for (const Sentence& sentence : attempt.chronology->sentences) {
    EXPECT_TRUE(
        comparison.Etapes->text().contains(QString::fromStdString(sentence.text).toHtmlEscaped()))
        << sentence.text;
  }
  EXPECT_EQ(ShownShare(), Comparer().share);
  EXPECT_FALSE(comparison.Identique->isVisible());
  // A sentence that names a step opens it in the step view.
  const Sentence& missing = attempt.chronology->sentences.front();
  ASSERT_TRUE(missing.step.has_value());
  // Stands for a click on the link in the text. The link carries only the number of the step.
  emit comparison.Etapes->linkActivated(QString::number(*missing.step));
  EXPECT_TRUE(window.Etapes->Active());

  Load(exercise.answer);
  EXPECT_TRUE(comparison.Identique->isVisible());
  EXPECT_TRUE(comparison.Etapes->text().contains("la coupe est celle du modèle"));
  EXPECT_EQ(comparison.Note->text(), "Note : 20 / 20");

  // Another model imported: the exercise is no longer followed.
  Import(Rendered({"S\351dimentation", "Erosion"}));
  EXPECT_FALSE(comparison.Etapes->isVisible());
  EXPECT_FALSE(comparison.Exercice->isVisible());
  EXPECT_EQ(window.ModelExercise(), nullptr);
  EXPECT_FALSE(window.Voirlasolution1->isEnabled());
  comparison.close();
}

TEST_F(Practice, SolutionIsForAnExerciseDrawnHereOnceConfirmedThenTheExerciseIsOver) {
  EXPECT_FALSE(window.Voirlasolution1->isEnabled());
  // A model alone is not enough to enable the solution: an imported picture has no known answer.
  Import(window.Model().Observe.Picture());
  EXPECT_FALSE(window.Voirlasolution1->isEnabled());

  const Exercise& exercise = DrawExercise(1, std::make_shared<BoxSeen>());
  ASSERT_TRUE(window.Voirlasolution1->isEnabled());
  // Arms the reply for one question only, so it is called again before each trigger.
  auto answer = [](const char* button) {
    OnNextModal<QMessageBox>([button](QMessageBox& box) {
      EXPECT_EQ(box.text(), "Voir la solution\u00a0? L'exercice sera terminé.");
      Press(box, button);
    });
  };
  // No handler waits for the solution, so the test could not continue if it opened after a
  // refusal.
  answer("Non");
  window.Voirlasolution1->trigger();
  EXPECT_TRUE(window.Voirlasolution1->isEnabled());

  answer("Oui");
  QString listed;
  OnNextModal<SolutionDialog>([&listed](SolutionDialog& dialog) {
    listed = dialog.Liste->toPlainText();
    dialog.OKBtn->click();
  });
  window.Voirlasolution1->trigger();
  // Every event of the answer, in order, each with its principle.
  qsizetype from = 0;
  for (const std::string& entry : exercise.answer) {
    SCOPED_TRACE(entry);
    // The search starts from the place reached by the previous entry, so order counts, and an
    // event that comes twice must be listed twice. The entry is converted from CP1252, since the
    // dialog's text is Unicode.
    const qsizetype at = listed.indexOf(QString::fromStdString(Cp1252ToUtf8(entry)), from);
    ASSERT_GE(at, 0) << listed.toStdString();
    const Principle* principle = PrincipleOf(entry);
    ASSERT_NE(principle, nullptr);
    // The plain text of a rich text shows the statement's no-break spaces as plain ones.
    const QString statement = QString::fromUtf8(principle->statement).replace(QChar(0xA0), ' ');
    const qsizetype stated = listed.indexOf(statement, at);
    // The statement has to come after the name of its event, and the next entry is then looked for
    // from there on.
    EXPECT_GT(stated, at);
    from = stated;
  }
  EXPECT_TRUE(listed.contains(QString::number(exercise.seed)));
  EXPECT_FALSE(window.Voirlasolution1->isEnabled());
  // The exercise is over: the model stays, and is compared as any other.
  EXPECT_EQ(window.ModelExercise(), nullptr);
  // Only the link to the answer is dropped. The picture drawn for the exercise is still the model.
  EXPECT_EQ(window.Model().Modele, exercise.Model());
}

}  // namespace
}  // namespace terravel::practice_test
