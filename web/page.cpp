// The program's window in the page: the commands of its buttons and menus, and what the page
// reads back from the model to show it. The page calls these through Emscripten's ccall.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/bitmap.h"
#include "platform/cp1252.h"
#include "platform/error.h"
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
  // What the page last read of a picture: RGBA bytes, opaque.
  std::vector<std::uint8_t> rgba;
  std::string text;
};

Window& TheWindow() {
  static Window window;
  return window;
}

// The general error report: a failure that a command leaves unguarded ends it and is shown in an
// error box with its own message; nothing is thrown back into the page.
template <typename Action>
void Guarded(Action&& action) {
  Window& w = TheWindow();
  std::string failure;
  try {
    action();
  } catch (const Error& error) {
    failure = error.what();
  } catch (const std::bad_alloc&) {
    failure = "Mémoire insuffisante.";
  } catch (const std::exception& error) {
    failure = std::string("Erreur inattendue : ") + error.what();
  } catch (...) {
    failure = "Erreur inattendue.";
  }
  if (!failure.empty()) {
    // The command stopped before its own Normal cursor step.
    w.outside.NormalCursor();
    w.outside.ErrorBox(failure);
  }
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
  // $00BBGGRR: red in the low byte.
  for (const Colour c : picture.Pixels()) {
    rgba[i++] = static_cast<std::uint8_t>(c & 0xFF);
    rgba[i++] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    rgba[i++] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    rgba[i++] = 0xFF;
  }
  return rgba.data();
}

const Bitmap& Shown(int which) {
  const Section& section = TheWindow().section;
  return which == 0 ? section.Observe.Picture() : section.Modele;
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
  terravel::Guarded([] { TheWindow().section.Debut(TheWindow().outside); });
}

EMSCRIPTEN_KEEPALIVE void TerravelCommand(int command) {
  constexpr int kCount = static_cast<int>(std::size(terravel::kHandlers));
  if (command < 0 || command >= kCount) return;
  terravel::Guarded(
      [command] { terravel::kHandlers[command](TheWindow().section, TheWindow().outside); });
  TheWindow().outside.OfferDownload();
}

EMSCRIPTEN_KEEPALIVE int TerravelHistoryCount() {
  return static_cast<int>(TheWindow().section.history.size());
}

// UTF-8, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* TerravelHistoryEntry(int index) {
  const std::vector<std::string>& history = TheWindow().section.history;
  if (index < 0 || static_cast<std::size_t>(index) >= history.size()) return "";
  TheWindow().text = terravel::Cp1252ToUtf8(history[static_cast<std::size_t>(index)]);
  return TheWindow().text.c_str();
}

EMSCRIPTEN_KEEPALIVE int TerravelUndoEnabled() {
  return TheWindow().section.annuler_enabled ? 1 : 0;
}

// 0: the working picture; 1: the model.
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
