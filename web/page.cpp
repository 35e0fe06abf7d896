// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window in the page: the commands of its buttons and menus, and what the page
// reads back from the model to show it. The page calls these through Emscripten's ccall.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "grading/practice.h"
#include "grading/principles.h"
#include "platform/bitmap.h"
#include "platform/colour.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "section/command.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/granite.h"
#include "section/section.h"
#include "section/sedimentation.h"
#include "web/web_outside.h"

namespace terravel {
namespace {

// The page's folder in its in-memory file system: the data files, and the snapshot.
constexpr char kDataFolder[] = "/terravel";

struct Window {
  Section section{kDataFolder};
  WebOutside outside;
  // The exercise last drawn in the window, and whether its solution has been shown.
  std::optional<Exercise> exercise;
  bool exercise_over = false;
  // The last comparison with the model.
  std::optional<Attempt> attempt;
  // The section right after the step of the history last asked for.
  Bitmap step;
  // What the page last read of a picture: RGBA bytes, opaque.
  std::vector<std::uint8_t> rgba;
  std::string text;
};

Window& TheWindow() {
  static Window window;
  return window;
}

// The buttons and menu items, in the order of the page's command numbers.
using Handler = void (*)(Section&, Outside&);
constexpr Handler kHandlers[] = {
    SedimClick,  PlissaClick,   CasseClick,   NiveleClick,         GraniteClick,       AnnulerClick,
    EffaceClick, Charger1Click, Sauver1Click, ExporterImage1Click, Importermodle1Click};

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

// The exercise whose model the window holds; none when another model was imported since.
const Exercise* ModelExercise() {
  const Window& w = TheWindow();
  if (!w.exercise || w.section.Modele != w.exercise->Model()) return nullptr;
  return &*w.exercise;
}

const Bitmap& Shown(int which) {
  const Window& w = TheWindow();
  static const Bitmap kNone;
  switch (which) {
    case 0:
      return w.section.Observe.Picture();
    case 1:
      return w.section.Modele;
    case 2:
      return w.attempt ? w.attempt->differences : kNone;
    default:
      return w.step;
  }
}

const char* Kept(std::string text) {
  TheWindow().text = std::move(text);
  return TheWindow().text.c_str();
}

}  // namespace
}  // namespace terravel

using terravel::TheWindow;

extern "C" {

// The window's creation: the reset of the cross-section.
EMSCRIPTEN_KEEPALIVE void TerravelStart() {
  // Emscripten starts its process with the mask 0777, which would make every file the program
  // writes (the snapshot first) unreadable to it; a desktop session's usual mask instead.
  ::umask(022);
  terravel::Guarded(TheWindow().outside, [] { TheWindow().section.Debut(TheWindow().outside); });
}

EMSCRIPTEN_KEEPALIVE void TerravelCommand(int command) {
  constexpr int kCount = static_cast<int>(std::size(terravel::kHandlers));
  if (command < 0 || command >= kCount) return;
  terravel::Guarded(TheWindow().outside, [command] {
    terravel::kHandlers[command](TheWindow().section, TheWindow().outside);
  });
  TheWindow().outside.OfferDownload();
}

EMSCRIPTEN_KEEPALIVE int TerravelHistoryCount() {
  return static_cast<int>(TheWindow().section.history.size());
}

// UTF-8, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TerravelHistoryEntry(int index) {
  const std::vector<std::string>& history = TheWindow().section.history;
  if (index < 0 || static_cast<std::size_t>(index) >= history.size()) return "";
  return terravel::Kept(terravel::Cp1252ToUtf8(history[static_cast<std::size_t>(index)]));
}

// "Nouvel exercice...": level 0 facile, 1 moyen, 2 difficile; `seed` numbers the exercise, as
// `terravel-lot exercice --graine` does. What "Retour début" does, then the exercise's model
// as "Importer modèle" would set it.
EMSCRIPTEN_KEEPALIVE void TerravelNewExercise(int level, int seed) {
  using namespace terravel;
  constexpr Level kLevels[] = {Level::kEasy, Level::kMedium, Level::kHard};
  if (level < 0 || level > 2) return;
  Window& w = TheWindow();
  Guarded(w.outside, [&] { EffaceClick(w.section, w.outside); });
  Guarded(w.outside, [&] {
    Exercise exercise =
        DrawExerciseFrom(w.section, static_cast<std::uint32_t>(seed), kLevels[level]);
    w.section.Modele = exercise.Model();
    w.exercise = std::move(exercise);
    w.exercise_over = false;
    w.outside.InformationBox(ExerciseIntroduction(*w.exercise));
  });
}

// A step of the history: the section right after entry `index`, replayed from the textures in
// memory; nothing else changes. 0 when there is no such entry.
EMSCRIPTEN_KEEPALIVE int TerravelStep(int index) {
  using namespace terravel;
  Window& w = TheWindow();
  if (index < 0 || static_cast<std::size_t>(index) >= w.section.history.size()) return 0;
  bool shown = false;
  Guarded(w.outside, [&] {
    w.step = PictureAfter(w.section, static_cast<std::size_t>(index) + 1);
    shown = true;
  });
  return shown ? 1 : 0;
}

// Of entry `index`: 0 the principle's name, 1 its statement; empty when the line names no event.
EMSCRIPTEN_KEEPALIVE const char* TerravelPrinciplePart(int index, int part) {
  using namespace terravel;
  const std::vector<std::string>& history = TheWindow().section.history;
  if (index < 0 || static_cast<std::size_t>(index) >= history.size()) return "";
  const Principle* principle = PrincipleOf(history[static_cast<std::size_t>(index)]);
  if (principle == nullptr) return "";
  return part == 0 ? principle->name : principle->statement;
}

// Whether "Voir la solution" has something to show.
EMSCRIPTEN_KEEPALIVE int TerravelSolutionAvailable() {
  return terravel::ModelExercise() != nullptr && !TheWindow().exercise_over ? 1 : 0;
}

// "Comparer au modèle": 0 with no model, 1 once compared; the parts then read below.
EMSCRIPTEN_KEEPALIVE int TerravelCompare() {
  using namespace terravel;
  Window& w = TheWindow();
  w.attempt.reset();
  if (w.section.Modele.Empty()) return 0;
  Guarded(w.outside,
          [&] { w.attempt = CompareWithModel(w.section, w.section.Modele, ModelExercise()); });
  return w.attempt ? 1 : 0;
}

// 0 the exercise's line (empty when the model is no exercise's), 1 the ressemblance, 2 "1"
// when identical, 3 the mark (empty without an exercise), 4 + i the i-th sentence of the
// feedback (empty past the last).
EMSCRIPTEN_KEEPALIVE const char* TerravelComparisonPart(int part) {
  using namespace terravel;
  const Exercise* exercise = ModelExercise();
  const std::optional<Attempt>& attempt = TheWindow().attempt;
  const Chronology* chronology = attempt && attempt->chronology ? &*attempt->chronology : nullptr;
  switch (part) {
    case 0:
      return Kept(exercise ? ExerciseTitle(*exercise) : "");
    case 1:
      return Kept(attempt ? "Ressemblance : " + FormatShare(attempt->comparison) : "");
    case 2:
      return attempt && attempt->comparison.Identical() ? "1" : "";
    case 3:
      return Kept(chronology ? MarkLine(*chronology) : "");
    default:
      break;
  }
  const auto sentence = static_cast<std::size_t>(part - 4);
  if (chronology == nullptr || part < 4 || sentence >= chronology->sentences.size()) return "";
  return Kept(chronology->sentences[sentence].text);
}

// The entry of the history the i-th sentence of the feedback speaks of; -1 for none.
EMSCRIPTEN_KEEPALIVE int TerravelComparisonSentenceEntry(int index) {
  const std::optional<terravel::Attempt>& attempt = TheWindow().attempt;
  if (!attempt || !attempt->chronology || index < 0) return -1;
  const auto& sentences = attempt->chronology->sentences;
  const auto i = static_cast<std::size_t>(index);
  if (i >= sentences.size() || !sentences[i].step) return -1;
  return static_cast<int>(*sentences[i].step) - 1;
}

// "Voir la solution", once the pupil has said yes: the exercise ends, and its answer is shown,
// entry by entry with the principle that dates it.
EMSCRIPTEN_KEEPALIVE int TerravelSolutionCount() {
  const terravel::Exercise* exercise = terravel::ModelExercise();
  if (exercise == nullptr) return 0;
  TheWindow().exercise_over = true;
  return static_cast<int>(exercise->answer.size());
}

// 0 the heading, 1 the entry, 2 the principle's name, 3 its statement; UTF-8.
EMSCRIPTEN_KEEPALIVE const char* TerravelSolutionPart(int index, int part) {
  using namespace terravel;
  const Exercise* exercise = ModelExercise();
  if (exercise == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= exercise->answer.size()) {
    return "";
  }
  const std::string& entry = exercise->answer[static_cast<std::size_t>(index)];
  const Principle* principle = PrincipleOf(entry);
  switch (part) {
    case 0:
      return Kept(ExerciseTitle(*exercise) + " : les événements du plus ancien au plus récent.");
    case 1:
      return Kept(Cp1252ToUtf8(entry));
    case 2:
      return principle ? principle->name : "";
    default:
      return principle ? principle->statement : "";
  }
}

EMSCRIPTEN_KEEPALIVE int TerravelUndoEnabled() {
  return TheWindow().section.annuler_enabled ? 1 : 0;
}

// 0: the working picture; 1: the model; 2: the differences of the last comparison; 3: the step
// of the history last asked for.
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

}  // extern "C"
