// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/texts.h"
#include "files/event_list.h"
#include "platform/bmp.h"
#include "platform/line_list.h"
#include "tests/support/fixtures.h"
#include "tests/support/language.h"
#include "tests/support/recording_outside.h"

namespace terravel::session_test {
namespace {

using testing::TempFolder;

// Records the window's own calls as the commands' are, and what the history was when the
// window was asked to show the state so far.
class RecordingWindow : public WindowOutside {
 public:
  // Keeps a reference only, so the session must outlive the window.
  explicit RecordingWindow(const Session& session) : session_(session) {}

  testing::RecordingOutside commands;
  // An alias of the recorder's own list, so that the calls noted here and those passed on to
  // `commands` stand in one sequence. Tests that look at the call just before a box depend on
  // that. It is declared after `commands`, which it binds to.
  std::vector<std::string>& calls = commands.calls;
  std::deque<bool> answers;  // of the questions, in order; none left: Non
  // The answer to the level's box. Empty stands for the box cancelled.
  std::optional<int> level = 1;
  std::vector<std::vector<std::string>> histories_shown;

  void BusyCursor() override { commands.BusyCursor(); }
  void NormalCursor() override { commands.NormalCursor(); }
  void StopSound() override { commands.StopSound(); }
  void PlayWave(const std::string& name) override { commands.PlayWave(name); }
  // Asked of the session, not of the recorder, so that a command sees the mode that an earlier
  // command or a new exercise has set.
  bool DialogueMode() override { return session_.DialogueMode(); }
  int DemandeAmplitude() override { return commands.DemandeAmplitude(); }
  int DemandePosition() override { return commands.DemandePosition(); }
  bool AvecAureole() override { return commands.AvecAureole(); }
  int DemandePlaceFilon() override { return commands.DemandePlaceFilon(); }
  bool FilonLarge() override { return commands.FilonLarge(); }
  void ErrorBox(const std::string& text) override { commands.ErrorBox(text); }
  void InformationBox(const std::string& text) override { commands.InformationBox(text); }
  void PlainBox(const std::string& text) override { commands.PlainBox(text); }
  std::optional<FileChoice> ExecuteDialog(FileDialogId id) override {
    return commands.ExecuteDialog(id);
  }
  void Terminate() override { commands.Terminate(); }
  void ShowStateSoFar() override {
    calls.emplace_back("ShowStateSoFar");
    // A copy taken at the time of the call: the session's history may change before the test looks
    // at it.
    histories_shown.push_back(session_.Model().history);
  }
  std::optional<int> DemandeNiveau() override {
    calls.emplace_back("DemandeNiveau");
    return level;
  }
  bool Question(const std::string& caption, const std::string&) override {
    // Only the caption is noted, so tests can compare whole call lists without repeating the text
    // of the question.
    calls.push_back("Question " + caption);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void ShowSolution(const std::string&) override { calls.emplace_back("ShowSolution"); }
  void ShowComparison() override { calls.emplace_back("ShowComparison"); }
  void ShowHelp() override { calls.emplace_back("ShowHelp"); }
  void LanguageChanged() override { calls.emplace_back("LanguageChanged"); }
  void ShowAbout() override { calls.emplace_back("ShowAbout"); }
  void CloseWindow() override { calls.emplace_back("CloseWindow"); }

 private:
  const Session& session_;
};

class SessionTest : public ::testing::Test {
 protected:
  // The textures must be in the folder before Start. The calls made by Start are then dropped, so
  // each test begins with an empty list.
  SessionTest() {
    testing::WriteTextures(folder_.Path());
    session_.Start(window_);
    window_.calls.clear();
  }
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  void Run(CommandId id) { session_.Run(id, window_); }
  // Queues the file that the next file dialog gives back, so it comes before the Run that opens
  // the dialog. A Run with nothing queued plays a cancelled dialog.
  void Answer(const std::filesystem::path& file) {
    window_.commands.dialog_answers.push_back(FileChoice{file});
  }

  // The order of these members matters: the session takes the path of the folder and the window
  // refers to the session. They are destroyed in the reverse order, so the folder goes last.
  TempFolder folder_;
  Session session_{folder_.Path()};
  RecordingWindow window_{session_};
};

TEST(CommandTable, EveryCommandOnceWithALetterOfItsOwnInItsMenuInEachLanguage) {
  std::set<std::string> names;
  for (const CommandInfo& command : Commands()) {
    SCOPED_TRACE(command.name);
    // Looking a command up by its name must lead back to the same command, which two commands of
    // one name would break.
    EXPECT_EQ(CommandNamed(command.name), command.id);
    EXPECT_TRUE(names.insert(command.name).second);
  }
  EXPECT_EQ(CommandNamed("Inconnu"), std::nullopt);
  for (const Language language : {Language::kFrench, Language::kEnglish}) {
    const testing::InLanguage in(language);
    // Filled anew for each language, since the translated captions have letters of their own. The
    // sets are kept by menu: one letter may serve in two menus, not twice in one.
    std::map<Place, std::set<char>> letters;
    for (const CommandInfo& command : Commands()) {
      SCOPED_TRACE(command.name);
      // Buttons belong to no menu, so their captions need no letter here.
      if (command.place == Place::kButton) continue;
      const std::string caption = Tr(command.caption);
      const std::size_t at = caption.find('&');
      ASSERT_NE(at, std::string::npos);
      // Lower case on both sides, so "S" and "s" count as the same letter.
      EXPECT_TRUE(
          letters[command.place].insert(static_cast<char>(std::tolower(caption[at + 1]))).second)
          << caption;
    }
    // Every menu holds items, and its title has a letter too.
    std::set<char> titles;
    for (const MenuInfo& menu : Menus()) {
      // A menu without any command has no entry in the map. The lookup then creates an empty set,
      // and the check fails as it should.
      EXPECT_FALSE(letters[menu.place].empty()) << menu.name;
      const std::string caption = Tr(menu.caption);
      ASSERT_NE(caption.find('&'), std::string::npos) << menu.name;
      EXPECT_TRUE(titles.insert(caption[caption.find('&') + 1]).second) << caption;
    }
    // The boxes' own buttons are chosen by a letter as well, one of its own in each box.
    for (const TextId id : {TextId::kYes, TextId::kNo, TextId::kCancel, TextId::kClose}) {
      EXPECT_NE(std::string(Text(id)).find('&'), std::string::npos) << Text(id);
    }
    const auto letter = [](TextId id) {
      const std::string text = Text(id);
      return std::tolower(text[text.find('&') + 1]);
    };
    EXPECT_NE(letter(TextId::kYes), letter(TextId::kNo));
    EXPECT_NE(letter(TextId::kResume), letter(TextId::kRestart));
    // A set drops equal letters, so a size of 4 means that the three levels and the cancel button
    // all differ.
    EXPECT_EQ(std::set({letter(TextId::kLevelEasy), letter(TextId::kLevelMedium),
                        letter(TextId::kLevelHard), letter(TextId::kCancel)})
                  .size(),
              4u);
  }
}

TEST_F(SessionTest, LangueSwitchesToTheOtherLanguageForTheRunAndTellsTheFrontEnd) {
  // The language is read through a free function and not from the session, so the test sets its
  // own starting point instead of relying on what ran before.
  const testing::InLanguage french(Language::kFrench);
  Run(CommandId::kLangue1);
  EXPECT_EQ(CurrentLanguage(), Language::kEnglish);
  EXPECT_EQ(window_.calls.back(), "LanguageChanged");
  EXPECT_STREQ(Text(TextId::kWindowTitle), "Terravel (evaluation copy)");
  // The history keeps its French labels; it shows them in English.
  EXPECT_EQ(session_.Model().history.front(),
            "S\xE9"
            "dimentation");
  // The history holds the label in one byte per character, \xE9 for "é", and the switch leaves
  // those bytes alone. The translation is made only when the label is shown.
  EXPECT_EQ(LabelShown(session_.Model().history.front()), "Sedimentation");
  Run(CommandId::kLangue1);
  EXPECT_EQ(CurrentLanguage(), Language::kFrench);
  EXPECT_STREQ(Text(TextId::kWindowTitle), "Terravel (spécimen d'évaluation)");
}

TEST_F(SessionTest, AnUndoThatIsNotEnabledChangesNothing) {
  // One event and its undo leave nothing more to undo: the undo goes back one step, and the ASSERT
  // below makes sure the test starts from that state.
  Run(CommandId::kSedim);
  Run(CommandId::kAnnuler);
  const std::vector<std::string> history = session_.Model().history;
  const Bitmap picture = session_.Model().Observe.Picture();
  ASSERT_FALSE(session_.Enabled(CommandId::kAnnuler));
  window_.calls.clear();
  Run(CommandId::kAnnuler);
  // Not even a cursor change or a sound: the session turns the command down before it reaches the
  // window.
  EXPECT_EQ(window_.calls, std::vector<std::string>{});
  EXPECT_EQ(session_.Model().history, history);
  EXPECT_EQ(session_.Model().Observe.Picture(), picture);
}

TEST_F(SessionTest, TheHistoryIsUnsavedUntilItIsInAFile) {
  // The section of the reset counts as saved, although no file holds it.
  EXPECT_FALSE(session_.Unsaved());
  Run(CommandId::kSedim);
  EXPECT_TRUE(session_.Unsaved());
  // Back to the list of the reset.
  Run(CommandId::kAnnuler);
  EXPECT_FALSE(session_.Unsaved());

  Run(CommandId::kSedim);
  // No file was queued, so the dialog gives none and the events stay unsaved.
  Run(CommandId::kSauver1);  // cancelled
  EXPECT_TRUE(session_.Unsaved());
  const std::filesystem::path list = Folder() / "cours.lst";
  Answer(list);
  Run(CommandId::kSauver1);
  EXPECT_FALSE(session_.Unsaved());
  // A save refused (one of the program's own files) keeps it unsaved.
  Run(CommandId::kNivele);
  Answer(Folder() / "Couche1.bmp");
  Run(CommandId::kSauver1);
  EXPECT_TRUE(session_.Unsaved());

  // The reset gives up the unsaved event and leaves the session saved again, whatever the refused
  // save did before.
  Run(CommandId::kEfface);
  EXPECT_FALSE(session_.Unsaved());
  // A "Charger" that loads nothing, cancelled or given another kind of file, keeps the events.
  Run(CommandId::kSedim);
  Run(CommandId::kCharger1);
  EXPECT_TRUE(session_.Unsaved());
  // The file need not exist: the flag saying that its extension differs is enough for nothing to
  // be loaded.
  window_.commands.dialog_answers.push_back(
      FileChoice{Folder() / "coupe.bmp", /*extension_differs=*/true});
  Run(CommandId::kCharger1);
  EXPECT_TRUE(session_.Unsaved());
  Answer(list);
  Run(CommandId::kCharger1);
  // The list was written before the Nivele event, so loading it brings back the history of that
  // time, and this history is in a file.
  EXPECT_EQ(session_.Model().history, ReadLineListFile(list));
  EXPECT_FALSE(session_.Unsaved());
}

TEST_F(SessionTest, ANewExerciseAsksBeforeGivingUpEventsNotSaved) {
  Run(CommandId::kSedim);
  const std::vector<std::string> history = session_.Model().history;
  // Non: the level is not even asked.
  window_.calls.clear();
  Run(CommandId::kNouvelexercice1);
  // `answers` is empty, which the window takes as Non. The whole list is compared, so a level box
  // opened too early would show.
  EXPECT_EQ(window_.calls,
            (std::vector<std::string>{"ShowStateSoFar", "Question Nouvel exercice"}));
  EXPECT_EQ(session_.Model().history, history);
  // Oui, then the level's box cancelled: nothing changes either.
  window_.calls.clear();
  window_.answers = {true};
  // With the level empty, the box is opened and then cancelled. The section must still be
  // untouched, so nothing may be given up at the moment of the Oui.
  window_.level.reset();
  Run(CommandId::kNouvelexercice1);
  EXPECT_EQ(window_.calls.back(), "DemandeNiveau");
  EXPECT_EQ(session_.Model().history, history);
  EXPECT_EQ(session_.ModelExercise(), nullptr);
  // Oui and a level: the exercise replaces the section.
  window_.answers = {true};
  window_.level = 0;
  Run(CommandId::kNouvelexercice1);
  ASSERT_NE(session_.ModelExercise(), nullptr);
  // The pupil's earlier events are gone and only the first layer of a reset is left, with the
  // exercise's picture as the model to reach.
  EXPECT_EQ(session_.Model().history, std::vector<std::string>{"S\351dimentation"});
  EXPECT_EQ(session_.Model().Modele, session_.ModelExercise()->Model());
  // Nothing of the pupil's to lose: no question.
  window_.calls.clear();
  // The level is empty again, so the command stops at its box. The list then shows that the
  // question was skipped, as the history is only that of the fresh exercise.
  window_.level.reset();
  Run(CommandId::kNouvelexercice1);
  EXPECT_EQ(window_.calls, std::vector<std::string>{"DemandeNiveau"});
}

TEST_F(SessionTest, ADifficultOrExpertExerciseTurnsTheDialogueModeOnAndSaysSo) {
  const struct {
    Level level;
    bool dialogue_before;
    bool dialogue_after;
    bool said;
  } cases[] = {
      {Level::kHard, false, true, true},   {Level::kHard, true, true, false},
      {Level::kExpert, false, true, true}, {Level::kMedium, false, false, false},
      {Level::kEasy, true, true, false},
  };
  for (const auto& c : cases) {
    // The flag adds 0 or 1 to twice the level, so each pair of level and mode gets a trace number
    // of its own.
    SCOPED_TRACE(static_cast<int>(c.level) * 2 + c.dialogue_before);
    // The mode is set for every case, since the exercise of the case before may have changed it.
    Run(c.dialogue_before ? CommandId::kDialogue1 : CommandId::kStandard1);
    window_.calls.clear();
    session_.NewExercise(c.level, 42, window_);
    EXPECT_EQ(session_.DialogueMode(), c.dialogue_after);
    EXPECT_EQ(session_.Checked(CommandId::kDialogue1), c.dialogue_after);
    EXPECT_EQ(session_.Checked(CommandId::kStandard1), !c.dialogue_after);
    ASSERT_FALSE(window_.calls.empty());
    const std::string& message = window_.calls.back();
    // rfind from position 0 can only match at the start, so this checks that the message begins
    // with the exercise's number.
    EXPECT_EQ(message.rfind("InformationBox Exercice n° 42", 0), 0u) << message;
    // The message speaks of the mode only when the exercise changed it. A hard exercise begun in
    // Dialogue mode says nothing, and an easy one leaves that mode on without a word.
    EXPECT_EQ(message.find("mode Dialogue") != std::string::npos, c.said) << message;
  }
}

TEST_F(SessionTest, TheExerciseEndsWithItsSolutionTheResetOrAnotherModel) {
  const std::filesystem::path other = Folder() / "autre.bmp";
  // The picture of the current section serves as the other model: it is a real picture that the
  // import can read.
  WriteBmpFile(other, session_.Model().Observe.Picture());
  const struct {
    const char* what;
    std::function<void()> end;
  } endings[] = {
      {"Voir la solution",
       [&] {
         window_.answers = {true};
         Run(CommandId::kVoirlasolution1);
         EXPECT_EQ(window_.calls.back(), "ShowSolution");
       }},
      {"Retour début", [&] { Run(CommandId::kEfface); }},
      {"Importer modèle",
       [&] {
         Answer(other);
         Run(CommandId::kImportermodle1);
       }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    // A new exercise for each ending, since the one before has ended its own.
    session_.NewExercise(Level::kMedium, 7, window_);
    // Opens the comparison, which from then on follows the section. That is what lets the checks
    // after the ending see the attempt change.
    Run(CommandId::kCompareraumodle1);
    ASSERT_TRUE(session_.LastAttempt());
    EXPECT_TRUE(session_.LastAttempt()->chronology);
    // Non to the solution's question keeps the exercise.
    window_.answers = {false};
    Run(CommandId::kVoirlasolution1);
    ASSERT_NE(session_.ModelExercise(), nullptr);

    ending.end();
    // All three ways must drop the exercise itself, and with it the command that shows its
    // solution.
    EXPECT_EQ(session_.ModelExercise(), nullptr);
    EXPECT_FALSE(session_.Enabled(CommandId::kVoirlasolution1));
    // The open comparison no longer names it, nor grades against it.
    ASSERT_TRUE(session_.LastAttempt());
    // The attempt remains, but without its chronology, which needs the events of an exercise to
    // grade against.
    EXPECT_FALSE(session_.LastAttempt()->chronology);
    // Closed so that the next ending starts with no comparison open.
    session_.CloseComparison();
  }
  // Cancelling an import keeps the exercise.
  session_.NewExercise(Level::kMedium, 7, window_);
  Run(CommandId::kImportermodle1);
  EXPECT_NE(session_.ModelExercise(), nullptr);
}

TEST_F(SessionTest, ResumedWorkIsTheExerciseAndTheHistoryAsTheyWereButNotSaved) {
  // The work as it stood: an exercise, two events on it.
  session_.NewExercise(Level::kHard, 12, window_);
  // Leaves the Dialogue mode that the hard exercise turned on, so that the two events below are
  // made in Standard mode.
  Run(CommandId::kStandard1);
  Run(CommandId::kSedim);
  Run(CommandId::kNivele);
  const std::vector<std::string> history = session_.Model().history;
  const Bitmap picture = session_.Model().Observe.Picture();
  const Bitmap model = session_.Model().Modele;

  // A second session on the same folder plays the next visit: it has the same textures but knows
  // nothing of the first session's state.
  Session next(Folder());
  RecordingWindow window(next);
  next.Start(window);
  window.calls.clear();
  // Only the labels and the level with its number are handed over. The pictures compared below
  // must come out the same from redoing the events and drawing the exercise again.
  next.Resume(history, ExerciseLink{Level::kHard, 12}, window);
  // No box: the exercise's message was read at the last visit.
  EXPECT_EQ(
      std::count_if(window.calls.begin(), window.calls.end(),
                    [](const std::string& call) { return call.find("Box") != std::string::npos; }),
      0);
  EXPECT_EQ(next.Model().history, history);
  EXPECT_EQ(next.Model().Observe.Picture(), picture);
  EXPECT_EQ(next.Model().Modele, model);
  ASSERT_NE(next.ModelExercise(), nullptr);
  EXPECT_EQ(ExerciseTitle(*next.ModelExercise()), "Exercice n° 12, niveau difficile");
  // The first session ended in Standard mode, so this mode comes from the level of the exercise
  // and not from the work as it was left.
  EXPECT_TRUE(next.DialogueMode());
  EXPECT_TRUE(next.Unsaved());
  // Resumed events cannot be undone, although the session holds them: the undo starts again with
  // the next event.
  EXPECT_FALSE(next.Model().annuler_enabled);

  // Without an exercise, the history alone; with none, the reset, saved.
  Session plain(Folder());
  RecordingWindow plain_window(plain);
  plain.Start(plain_window);
  plain.Resume(history, std::nullopt, plain_window);
  EXPECT_EQ(plain.Model().history, history);
  EXPECT_EQ(plain.ModelExercise(), nullptr);
  EXPECT_TRUE(plain.Model().Modele.Empty());
  EXPECT_TRUE(plain.Unsaved());
  // An empty history does not give an empty section: it leads to the reset with its first layer,
  // which counts as saved.
  plain.Resume({}, std::nullopt, plain_window);
  EXPECT_EQ(plain.Model().history, std::vector<std::string>{"S\351dimentation"});
  EXPECT_FALSE(plain.Unsaved());
}

TEST_F(SessionTest, EveryBoxComesAfterTheWindowShowsTheStateSoFar) {
  // A damaged list: the box says the load failed over the reset section, not the one before.
  Run(CommandId::kSedim);
  Run(CommandId::kPlissa);
  const std::filesystem::path damaged = Folder() / "abime.lst";
  // 40000 lines are more than the 32767 a list may hold, so reading the file fails although each
  // label is a plain one.
  WriteLineListFile(damaged, std::vector<std::string>(40000, "Erosion"));
  Answer(damaged);
  window_.calls.clear();
  window_.histories_shown.clear();
  Run(CommandId::kCharger1);
  ASSERT_GE(window_.calls.size(), 2u);
  const auto box = std::find_if(
      window_.calls.begin(), window_.calls.end(),
      [](const std::string& call) { return call == "InformationBox Chargement impossible"; });
  ASSERT_NE(box, window_.calls.end());
  // The call right before the box, not just an earlier one: anything in between could leave an
  // outdated section on the screen behind the message.
  EXPECT_EQ(*(box - 1), "ShowStateSoFar");
  ASSERT_FALSE(window_.histories_shown.empty());
  // What was last shown is also what the session ends with, the reset section. The two events made
  // before the failed load are gone.
  EXPECT_EQ(window_.histories_shown.back(), session_.Model().history);
  EXPECT_EQ(session_.Model().history, std::vector<std::string>{"S\351dimentation"});

  // The box that numbers a new exercise too.
  Run(CommandId::kSedim);
  window_.calls.clear();
  session_.NewExercise(Level::kEasy, 3, window_);
  ASSERT_GE(window_.calls.size(), 2u);
  // The message is the last call, so the one before it must have shown the new exercise.
  EXPECT_EQ(window_.calls[window_.calls.size() - 2], "ShowStateSoFar");
}

TEST_F(SessionTest, TheComparisonFollowsTheSectionWhileItIsOpen) {
  Run(CommandId::kCompareraumodle1);
  EXPECT_EQ(window_.calls.back(), "ShowComparison");
  // No model yet.
  EXPECT_FALSE(session_.LastAttempt());
  // The comparison is still open from before, and asking for it again now finds a model to compare
  // with.
  session_.NewExercise(Level::kEasy, 5, window_);
  Run(CommandId::kCompareraumodle1);
  ASSERT_TRUE(session_.LastAttempt());
  // The first layer of the reset is not counted as an event of the pupil, so a fresh exercise
  // stands at 0 while its history has one label.
  EXPECT_EQ(session_.LastAttempt()->chronology->pupil_events, 0u);
  Run(CommandId::kSedim);
  // No second Compareraumodle here: the open comparison was brought up to date by the Sedim
  // command alone.
  ASSERT_TRUE(session_.LastAttempt());
  EXPECT_EQ(session_.LastAttempt()->chronology->pupil_events, 1u);
  // Closed: it stays as it was.
  session_.CloseComparison();
  Run(CommandId::kNivele);
  // The Nivele event would have made it 2.
  EXPECT_EQ(session_.LastAttempt()->chronology->pupil_events, 1u);
}

TEST_F(SessionTest, AStepIsShownUntilACommandOfTheSection) {
  Run(CommandId::kSedim);
  Run(CommandId::kNivele);
  // Steps count from 0 and pictures by the number of events done. Step 0 is thus the picture after
  // 1 event, and the caption calls it 1 of 3: the first layer, then Sedim and Nivele.
  session_.ShowStep(0, window_);
  ASSERT_EQ(session_.Step(), 0u);
  EXPECT_EQ(session_.StepPicture(), PictureAfter(session_.Model(), 1));
  EXPECT_NE(session_.StepCaption().find("Étape 1 sur 3"), std::string::npos);
  // Out of the history: nothing changes.
  session_.ShowStep(3, window_);
  EXPECT_EQ(session_.Step(), 0u);
  // The window's own commands leave it; a command of the section brings the section back.
  for (const CommandId id : {CommandId::kAide1, CommandId::kApropos1, CommandId::kDialogue1,
                             CommandId::kCompareraumodle1}) {
    Run(id);
    EXPECT_EQ(session_.Step(), 0u) << Info(id).name;
  }
  Run(CommandId::kSedim);
  EXPECT_EQ(session_.Step(), std::nullopt);
  // With no step shown, the picture and the caption are empty, so a front end can ask for them at
  // any time.
  EXPECT_TRUE(session_.StepPicture().Empty());
  EXPECT_EQ(session_.StepCaption(), "");
}

// A front end that shows the exercise's message its own way, as the page does with its link.
class ExerciseShowingWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  // Takes the place of the information box that the other window gets for a new exercise. The
  // title and the message are joined in one entry, so that a single comparison checks both.
  void ExerciseDrawn(const Exercise& exercise, const std::string& message) override {
    calls.push_back("ExerciseDrawn " + ExerciseTitle(exercise) + "|" + message);
  }
};

TEST(SessionExerciseTest, TheFrontEndGetsTheExerciseDrawnWithItsMessageOverTheStateSoFar) {
  TempFolder folder;
  testing::WriteTextures(folder.Path());
  Session session(folder.Path());
  ExerciseShowingWindow window(session);
  session.Start(window);
  for (const auto& [level, name] : {std::pair{Level::kEasy, "facile"},
                                    {Level::kHard, "difficile"},
                                    {Level::kExpert, "expert"}}) {
    window.calls.clear();
    // Read before the exercise is drawn, because the message depends on the mode before it. The
    // hard level turns the mode on, so the expert one after it starts with true.
    const bool dialogue_before = session.DialogueMode();
    session.NewExercise(level, 42, window);
    ASSERT_NE(session.ModelExercise(), nullptr);
    ASSERT_GE(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[window.calls.size() - 2], "ShowStateSoFar");
    EXPECT_EQ(window.calls.back(),
              "ExerciseDrawn Exercice n° 42, niveau " + std::string(name) + "|" +
                  NewExerciseMessage(*session.ModelExercise(), dialogue_before));
  }
}

// The step view dates the dyke by cross-cutting and the pluton with its aureole by what it baked.
TEST(StepCaption, GivesTheDykeAndTheAureoleTheirPrinciples) {
  // The labels are in the one-byte form of the history, \351 for "é", whereas the captions checked
  // below are in UTF-8.
  const std::vector<std::string> history = {"S\351dimentation", "Filon large centr\351",
                                            "Granite avec aur\351ole"};
  // Index 1 is the second event, hence "2 sur 3" in the caption.
  const std::string dyke = StepCaptionHtml(history, 1);
  EXPECT_NE(dyke.find("Étape 2 sur 3\u00a0: Filon large centré"), std::string::npos) << dyke;
  EXPECT_NE(dyke.find("Principe de recoupement"), std::string::npos) << dyke;
  EXPECT_NE(dyke.find("Le filon est plus récent"), std::string::npos) << dyke;
  const std::string aureole = StepCaptionHtml(history, 2);
  EXPECT_NE(aureole.find("Auréole de métamorphisme"), std::string::npos) << aureole;
  EXPECT_NE(aureole.find("cuite"), std::string::npos) << aureole;
}

}  // namespace
}  // namespace terravel::session_test
