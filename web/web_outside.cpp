// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_outside.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "app/exercise_link.h"
#include "files/event_list.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// The page's side of each service, in page.js; texts cross as UTF-8.
// clang-format off
EM_JS(void, PageSetBusy, (int busy), { Terravel.setBusy(busy !== 0); });
EM_ASYNC_JS(void, PageShowBusy, (), { await Terravel.showBusy(); });
EM_JS(void, PageStopSound, (), { Terravel.stopSound(); });
EM_JS(void, PagePlayWave, (const char* name), { Terravel.playWave(UTF8ToString(name)); });
EM_ASYNC_JS(int, PageAskOptions, (const char* group), {
  return await Terravel.askOptions(UTF8ToString(group));
});
EM_JS(int, PageTicked, (const char* box), {
  return document.getElementById(UTF8ToString(box)).checked ? 1 : 0;
});
EM_ASYNC_JS(void, PageMessageBox, (int kind, const char* text), {
  await Terravel.messageBox(kind, UTF8ToString(text));
});
// The full name of the chosen file, in memory that the caller frees; null when cancelled.
// `any_name`: the picker offers every file, not only those of the filter.
EM_ASYNC_JS(char*, PageFileDialog, (int id, int save, const char* title, const char* filter,
                                    const char* extension, const char* initial_name,
                                    int any_name), {
  const name = await Terravel.fileDialog(id, save !== 0, UTF8ToString(title),
                                         UTF8ToString(filter), UTF8ToString(extension),
                                         UTF8ToString(initial_name), any_name !== 0);
  if (name === null) return 0;
  const size = lengthBytesUTF8(name) + 1;
  const text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});
EM_ASYNC_JS(void, PageExerciseBox, (const char* text, const char* fragment), {
  await Terravel.messageBox(1, UTF8ToString(text), UTF8ToString(fragment));
});
EM_JS(void, PageDownload, (const char* path), { Terravel.download(UTF8ToString(path)); });
EM_JS(void, PageTerminate, (), { Terravel.terminate(); });
EM_JS(void, PageShowStateSoFar, (), { Terravel.showStateSoFar(); });
EM_ASYNC_JS(int, PageAskLevel, (), { return await Terravel.askLevel(); });
EM_ASYNC_JS(int, PageQuestion, (const char* caption, const char* text), {
  return await Terravel.question(UTF8ToString(caption), UTF8ToString(text)) ? 1 : 0;
});
EM_ASYNC_JS(void, PageShowSolution, (const char* html), {
  await Terravel.showSolution(UTF8ToString(html));
});
EM_JS(void, PageShowComparison, (), { Terravel.showComparison(); });
EM_JS(void, PageShowHelp, (), { Terravel.openHelp(); });
EM_JS(void, PageLanguageChanged, (), { Terravel.languageChanged(); });
EM_ASYNC_JS(void, PageShowAbout, (), { await Terravel.aboutBox(); });
// clang-format on

enum BoxKind { kErrorBox = 0, kInformationBox = 1, kPlainBox = 2 };

// The browser's picker gives the name the file has on the computer, which mail and learning
// platforms change ("copie.txt", "copie.lst.txt"), and no name can be typed in it: the list to
// load is taken by its content, whatever its name.
bool TakenByContent(FileDialogId id) {
  return id == FileDialogId::kOpenDialog1;
}

}  // namespace

void WebOutside::BusyCursor() {
  if (busy_) return;
  busy_ = true;
  PageSetBusy(1);
  // The page draws the hourglass only when it gets the hand back for one frame.
  PageShowBusy();
}

void WebOutside::NormalCursor() {
  if (!busy_) return;
  busy_ = false;
  PageSetBusy(0);
}

void WebOutside::StopSound() {
  PageStopSound();
}

void WebOutside::PlayWave(const std::string& name) {
  PagePlayWave(name.c_str());
}

bool WebOutside::DialogueMode() {
  return dialogue_mode_();
}

int WebOutside::DemandeAmplitude() {
  return PageAskOptions("OptGroup");
}

int WebOutside::DemandePosition() {
  return PageAskOptions("GranGroup");
}

bool WebOutside::AvecAureole() {
  return PageTicked("AureoleBox") != 0;
}

int WebOutside::DemandePlaceFilon() {
  return PageAskOptions("FilonGroup");
}

bool WebOutside::FilonLarge() {
  return PageTicked("LargeBox") != 0;
}

void WebOutside::ErrorBox(const std::string& text) {
  PageMessageBox(kErrorBox, text.c_str());
}

void WebOutside::InformationBox(const std::string& text) {
  PageMessageBox(kInformationBox, text.c_str());
}

void WebOutside::ExerciseDrawn(const Exercise& exercise, const std::string& message) {
  PageExerciseBox(message.c_str(), ExerciseFragment(exercise.level, exercise.seed).c_str());
}

void WebOutside::PlainBox(const std::string& text) {
  PageMessageBox(kPlainBox, text.c_str());
}

std::optional<FileChoice> WebOutside::ExecuteDialog(FileDialogId id) {
  const FileDialogSetup& setup = DialogSetup(id);
  const std::unique_ptr<char, decltype(&std::free)> chosen(
      PageFileDialog(static_cast<int>(id), setup.save ? 1 : 0, Tr(setup.title), Tr(setup.filter),
                     setup.default_extension, setup.initial_name, TakenByContent(id) ? 1 : 0),
      &std::free);
  if (!chosen) return std::nullopt;
  FileChoice choice;
  choice.name = chosen.get();
  if (setup.save) {
    download_ = chosen.get();
  } else {
    choice.extension_differs = ExtensionDiffers(choice.name, setup.default_extension) &&
                               !(TakenByContent(id) && HoldsEventList(choice.name));
  }
  return choice;
}

void WebOutside::Terminate() {
  PageTerminate();
}

void WebOutside::ShowStateSoFar() {
  PageShowStateSoFar();
}

std::optional<int> WebOutside::DemandeNiveau() {
  const int level = PageAskLevel();
  if (level < 0) return std::nullopt;
  return level;
}

bool WebOutside::Question(const std::string& caption, const std::string& text) {
  return PageQuestion(caption.c_str(), text.c_str()) != 0;
}

void WebOutside::ShowSolution(const std::string& html) {
  PageShowSolution(html.c_str());
}

void WebOutside::ShowComparison() {
  PageShowComparison();
}

void WebOutside::ShowHelp() {
  PageShowHelp();
}

void WebOutside::LanguageChanged() {
  PageLanguageChanged();
}

void WebOutside::ShowAbout() {
  PageShowAbout();
}

// The page ends once the command has returned.
void WebOutside::CloseWindow() {
  PageTerminate();
}

void WebOutside::OfferDownload() {
  if (!download_) return;
  PageDownload(download_->c_str());
  download_.reset();
}

}  // namespace terravel
