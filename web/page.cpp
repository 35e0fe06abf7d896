// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window in the page: the session that runs its commands, the table of commands
// and texts the page builds its controls from, and what the page reads back to show them. The
// page calls these through Emscripten's ccall.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/exercise_link.h"
#include "app/scorm.h"
#include "app/session.h"
#include "app/teacher.h"
#include "app/texts.h"
#include "files/event_list.h"
#include "files/own_files.h"
#include "platform/bitmap.h"
#include "platform/colour.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/line_list.h"
#include "platform/translation.h"
#include "web/web_outside.h"

namespace terravel {
namespace {

// The page's folder in its in-memory file system: the data files, and the snapshot.
constexpr char kDataFolder[] = "/terravel";

struct Window {
  Session session{kDataFolder};
  WebOutside outside{[this] { return session.DialogueMode(); }};
  // What the page last read of a picture: RGBA bytes, opaque.
  std::vector<std::uint8_t> rgba;
  std::string text;
  // What the teacher's tool last made.
  TeacherResult teacher;
};

Window& TheWindow() {
  static Window window;
  return window;
}

const Session& TheSession() {
  return TheWindow().session;
}

const std::uint8_t* ToRgba(const Bitmap& picture) {
  std::vector<std::uint8_t>& rgba = TheWindow().rgba;
  rgba.resize(picture.Pixels().size() * 4);
  std::size_t i = 0;
  for (const Colour c : picture.Pixels()) {
    rgba[i++] = Red(c);
    rgba[i++] = Green(c);
    rgba[i++] = Blue(c);
    rgba[i++] = 0xFF;
  }
  return rgba.data();
}

const Bitmap& Shown(int which) {
  const Session& session = TheSession();
  static const Bitmap kNone;
  const std::optional<Attempt>& attempt = session.LastAttempt();
  switch (which) {
    case 0:
      return session.Model().Observe.Picture();
    case 1:
      return session.Model().Modele;
    case 2:
      return attempt ? attempt->differences : kNone;
    default:
      return session.StepPicture();
  }
}

const char* Kept(std::string text) {
  TheWindow().text = std::move(text);
  return TheWindow().text.c_str();
}

// 0 facile, 1 moyen, 2 difficile, as the page's level buttons are numbered.
Level LevelOf(int level) {
  return level == 0 ? Level::kEasy : level == 2 ? Level::kHard : Level::kMedium;
}

// The tool's result kept for the page to read; "" when made, else why not.
const char* Made(TeacherResult result) {
  TheWindow().teacher = std::move(result);
  return TheWindow().teacher.error.c_str();
}

std::optional<CommandId> IdOf(int command) {
  if (command < 0 || static_cast<std::size_t>(command) >= kCommandCount) return std::nullopt;
  return static_cast<CommandId>(command);
}

// The items of menu `menu`, its number in the menu bar.
std::vector<MenuItem> ItemsOfMenu(int menu) {
  if (menu < 0 || static_cast<std::size_t>(menu) >= Menus().size()) return {};
  return MenuItems(Menus()[static_cast<std::size_t>(menu)].place);
}

}  // namespace
}  // namespace terravel

using terravel::TheSession;
using terravel::TheWindow;

extern "C" {

// --- The language: the first of the browser's that has a catalogue, French when none has. ---

// `names`: the browser's languages, most preferred first, separated by commas.
EMSCRIPTEN_KEEPALIVE void TerravelSetLanguage(const char* names) {
  terravel::SetLanguage(terravel::FirstLanguageIn(names).value_or(terravel::Language::kFrench));
}

// "fr" or "en", as the page's lang attribute writes it.
EMSCRIPTEN_KEEPALIVE const char* TerravelLanguageCode() {
  return terravel::LanguageCode();
}

// A French text of the page in the language of the run: itself when the catalogue lacks it.
EMSCRIPTEN_KEEPALIVE const char* TerravelTranslate(const char* french) {
  return terravel::Tr(french);
}

EMSCRIPTEN_KEEPALIVE const char* TerravelHelpFile() {
  return terravel::HelpFileName();
}

// The window's creation: the reset of the cross-section.
EMSCRIPTEN_KEEPALIVE void TerravelStart() {
  // Emscripten starts its process with the mask 0777, which would make every file the program
  // writes (the snapshot first) unreadable to it; a desktop session's usual mask instead.
  ::umask(022);
  TheWindow().session.Start(TheWindow().outside);
}

// The page opened at an address with a part after '#', `fragment`: an exercise's link draws the
// exercise as "Nouvel exercice..." does; anything else is told, in an information box, to name no
// exercise, and the page stays as it opened.
EMSCRIPTEN_KEEPALIVE void TerravelOpenLink(const char* fragment) {
  const terravel::LinkRequest request = terravel::ReadExerciseFragment(fragment);
  terravel::Window& window = TheWindow();
  if (request.exercise) {
    window.session.NewExercise(request.exercise->level, request.exercise->seed, window.outside);
  } else if (!request.error.empty()) {
    window.outside.InformationBox(request.error);
  }
}

// The work the page keeps in the browser's storage after every event, and nothing else: 0 the
// history as a list's text (UTF-8, each line ended by CR LF), 1 the part after '#' of the link of
// the exercise the pupil works on, empty when none. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TerravelKeptWork(int part) {
  using namespace terravel;
  if (part == 0) {
    const std::vector<std::uint8_t> list = EncodeLineList(TheSession().Model().history);
    return Kept(Cp1252ToUtf8(std::string(list.begin(), list.end())));
  }
  const Exercise* exercise = TheSession().ModelExercise();
  return Kept(exercise ? ExerciseFragment(exercise->level, exercise->seed) : "");
}

// The work kept at the last visit taken up again: the file `list` holds the list as
// TerravelKeptWork gave it (a file, since a list may be larger than the stack that carries the
// arguments), `exercise` is its link part. A list the reader refuses resumes no history.
EMSCRIPTEN_KEEPALIVE void TerravelResume(const char* list, const char* exercise) {
  using namespace terravel;
  std::vector<std::string> history;
  try {
    history = ReadLineListFile(list);
  } catch (const Error&) {
    // Nothing to take up but the reset.
  }
  Window& window = TheWindow();
  window.session.Resume(history, ReadExerciseFragment(exercise).exercise, window.outside);
}

// --- The table of commands, menus and texts, which the page builds its window from. ---

EMSCRIPTEN_KEEPALIVE int TerravelCommandCount() {
  return static_cast<int>(terravel::kCommandCount);
}

// 0 the name, 1 the caption, 2 the short-cut, 3 "1" when the short-cut is written in the menu,
// 4 "1" for a checkable item; UTF-8.
EMSCRIPTEN_KEEPALIVE const char* TerravelCommandText(int command, int part) {
  const std::optional<terravel::CommandId> id = terravel::IdOf(command);
  if (!id) return "";
  const terravel::CommandInfo& info = terravel::Info(*id);
  switch (part) {
    case 0:
      return info.name;
    case 1:
      return terravel::Tr(info.caption);
    case 2:
      return info.shortcut;
    case 3:
      return info.shortcut_shown ? "1" : "";
    default:
      return info.checkable ? "1" : "";
  }
}

// 0 for a button, else the place of its menu (`Place`).
EMSCRIPTEN_KEEPALIVE int TerravelCommandPlace(int command) {
  const std::optional<terravel::CommandId> id = terravel::IdOf(command);
  return id ? static_cast<int>(terravel::Info(*id).place) : -1;
}

EMSCRIPTEN_KEEPALIVE int TerravelCommandEnabled(int command) {
  const std::optional<terravel::CommandId> id = terravel::IdOf(command);
  return id && TheSession().Enabled(*id) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int TerravelCommandChecked(int command) {
  const std::optional<terravel::CommandId> id = terravel::IdOf(command);
  return id && TheSession().Checked(*id) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int TerravelMenuCount() {
  return static_cast<int>(terravel::Menus().size());
}

// 0 the name, 1 the caption, 2 the name for screen readers.
EMSCRIPTEN_KEEPALIVE const char* TerravelMenuText(int menu, int part) {
  if (menu < 0 || static_cast<std::size_t>(menu) >= terravel::Menus().size()) return "";
  const terravel::MenuInfo& info = terravel::Menus()[static_cast<std::size_t>(menu)];
  return part == 0   ? info.name
         : part == 1 ? terravel::Tr(info.caption)
                     : terravel::Tr(info.accessible_name);
}

// The items of menu `menu`: how many, the command of each, and 0 its element's name, 1 its
// caption; UTF-8.
EMSCRIPTEN_KEEPALIVE int TerravelMenuItemCount(int menu) {
  return static_cast<int>(terravel::ItemsOfMenu(menu).size());
}

EMSCRIPTEN_KEEPALIVE int TerravelMenuItemCommand(int menu, int item) {
  const std::vector<terravel::MenuItem> items = terravel::ItemsOfMenu(menu);
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return -1;
  return static_cast<int>(items[static_cast<std::size_t>(item)].id);
}

EMSCRIPTEN_KEEPALIVE const char* TerravelMenuItemText(int menu, int item, int part) {
  const std::vector<terravel::MenuItem> items = terravel::ItemsOfMenu(menu);
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return "";
  const terravel::MenuItem& chosen = items[static_cast<std::size_t>(item)];
  return part == 0 ? chosen.name : terravel::Tr(chosen.caption);
}

EMSCRIPTEN_KEEPALIVE int TerravelTextCount() {
  return static_cast<int>(terravel::Texts().size());
}

// 0 the key the page's elements name it by, 1 the text.
EMSCRIPTEN_KEEPALIVE const char* TerravelText(int text, int part) {
  if (text < 0 || static_cast<std::size_t>(text) >= terravel::Texts().size()) return "";
  const terravel::NamedText& named = terravel::Texts()[static_cast<std::size_t>(text)];
  return part == 0 ? named.key : terravel::Tr(named.text);
}

// --- Commands. ---

// A command of the table, by its number there; the file it saved, if any, offered for download.
EMSCRIPTEN_KEEPALIVE void TerravelRun(int command) {
  const std::optional<terravel::CommandId> id = terravel::IdOf(command);
  if (!id) return;
  TheWindow().session.Run(*id, TheWindow().outside);
  TheWindow().outside.OfferDownload();
}

// --- What the window shows. ---

EMSCRIPTEN_KEEPALIVE int TerravelHistoryCount() {
  return static_cast<int>(TheSession().Model().history.size());
}

// UTF-8, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TerravelHistoryEntry(int index) {
  const std::vector<std::string>& history = TheSession().Model().history;
  if (index < 0 || static_cast<std::size_t>(index) >= history.size()) return "";
  return terravel::Kept(
      terravel::Cp1252ToUtf8(terravel::LabelShown(history[static_cast<std::size_t>(index)])));
}

// Whether the history holds events that no file has.
EMSCRIPTEN_KEEPALIVE int TerravelUnsaved() {
  return TheSession().Unsaved() ? 1 : 0;
}

// Changes whenever the model does.
EMSCRIPTEN_KEEPALIVE int TerravelModelChanges() {
  return static_cast<int>(TheSession().ModelChanges());
}

// A step of the history in place of the section, replayed from the textures in memory.
EMSCRIPTEN_KEEPALIVE void TerravelShowStep(int index) {
  if (index < 0) return;
  TheWindow().session.ShowStep(static_cast<std::size_t>(index), TheWindow().outside);
}

EMSCRIPTEN_KEEPALIVE void TerravelLeaveStep() {
  TheWindow().session.LeaveStep();
}

// The entry whose step is shown; -1 for the current section.
EMSCRIPTEN_KEEPALIVE int TerravelStepShown() {
  const std::optional<std::size_t>& step = TheSession().Step();
  return step ? static_cast<int>(*step) : -1;
}

// Rich text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TerravelStepCaption() {
  return terravel::Kept(TheSession().StepCaption());
}

EMSCRIPTEN_KEEPALIVE int TerravelComparisonOpen() {
  return TheSession().ComparisonOpen() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void TerravelCloseComparison() {
  TheWindow().session.CloseComparison();
}

// 0 the exercise's line (empty when the pupil works on none), 1 the ressemblance (empty without
// a model), 2 "1" when identical, 3 the mark, 4 the feedback's sentences as rich text (both
// empty without an exercise).
EMSCRIPTEN_KEEPALIVE const char* TerravelComparisonPart(int part) {
  using namespace terravel;
  const Exercise* exercise = TheSession().ModelExercise();
  const std::optional<Attempt>& attempt = TheSession().LastAttempt();
  const Chronology* chronology = attempt && attempt->chronology ? &*attempt->chronology : nullptr;
  switch (part) {
    case 0:
      return Kept(exercise ? ExerciseTitle(*exercise) : "");
    case 1:
      return Kept(attempt ? ResemblanceLine(attempt->comparison) : "");
    case 2:
      return attempt && attempt->comparison.Identical() ? "1" : "";
    case 3:
      return Kept(chronology ? MarkLine(*chronology) : "");
    default:
      return Kept(chronology ? SentencesHtml(*chronology) : "");
  }
}

// The mark of the last comparison as a learning platform's score out of 100; empty without an
// exercise.
EMSCRIPTEN_KEEPALIVE const char* TerravelScore() {
  using namespace terravel;
  const std::optional<Attempt>& attempt = TheSession().LastAttempt();
  return Kept(attempt && attempt->chronology ? ScormScore(attempt->chronology->mark) : "");
}

// 0: the working picture; 1: the model; 2: the differences of the last comparison; 3: the step
// of the history shown.
EMSCRIPTEN_KEEPALIVE int TerravelPictureWidth(int which) {
  return terravel::Shown(which).Width();
}
EMSCRIPTEN_KEEPALIVE int TerravelPictureHeight(int which) {
  return terravel::Shown(which).Height();
}
// Width x height x 4 bytes, valid until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* TerravelPictureRgba(int which) {
  return terravel::ToRgba(terravel::Shown(which));
}

// --- The teacher's tools, from the textures in memory; nothing leaves the page. ---

// The worksheet of exercise `number`, as typed, of `level`: "" once made, else why not.
EMSCRIPTEN_KEEPALIVE const char* TerravelWorksheet(int level, const char* number) {
  using namespace terravel;
  return Made(Worksheet(TheSession().Model().ResetCopy(), LevelOf(level), number));
}

// The report of the class whose lists are the files under the folder `copies`, graded against the
// list in the file `key_list` or, when it is empty, against exercise `number` of `level`.
EMSCRIPTEN_KEEPALIVE const char* TerravelCorrectClass(const char* key_list, int level,
                                                      const char* number, const char* copies) {
  using namespace terravel;
  return Made(CorrectClass(TheSession().Model().ResetCopy(),
                           ClassKeyChoice{key_list, LevelOf(level), number}, copies));
}

// Of the tool's last files: 0 the HTML's bytes, 1 the table's; 2 the HTML's name, 3 the table's,
// "" when there is none. Valid until the next tool.
EMSCRIPTEN_KEEPALIVE const char* TerravelTeacherFile(int part) {
  const terravel::TeacherResult& made = TheWindow().teacher;
  switch (part) {
    case 0:
      return made.html.c_str();
    case 1:
      return made.csv.c_str();
    case 2:
      return made.html_name.c_str();
    default:
      return made.csv.empty() ? "" : terravel::kMarksName;
  }
}

// The tool's last files, once the page has read them.
EMSCRIPTEN_KEEPALIVE void TerravelTeacherRelease() {
  TheWindow().teacher = {};
}

// The size in bytes of part 0 or 1 of TerravelTeacherFile.
EMSCRIPTEN_KEEPALIVE int TerravelTeacherFileSize(int part) {
  const terravel::TeacherResult& made = TheWindow().teacher;
  return static_cast<int>(part == 0 ? made.html.size() : made.csv.size());
}

}  // extern "C"
