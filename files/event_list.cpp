// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/event_list.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "files/own_files.h"
#include "platform/assert.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/line_list.h"
#include "platform/translation.h"
#include "section/aureole.h"
#include "section/command.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/sedimentation.h"
#include "section/tilt.h"

namespace terravel {
namespace {

enum class Event {
  kSedimentation,
  kErosion,
  kGranite,
  kGraniteCentre,
  kCompression,
  kDistension,
  kFailleInverse,
  kBasculement,
  kFilon,
};

struct Word {
  std::string label;
  Event event;
  std::int16_t amplitude;  // AmplitudePlissage, AmplitudeCassure, or the throw or the tilt
  // The pluton's aureole; the dyke's place and width.
  bool aureole = false;
  FilonPlace place = FilonPlace::kDroite;
  int width = kFilonEtroit;
};

Word FilonWord(FilonPlace place, bool large) {
  return {FilonLabel(place, large),          Event::kFilon, 0, false, place,
          large ? kFilonLarge : kFilonEtroit};
}

// The labels the event commands record, byte for byte.
const std::vector<Word>& Vocabulary() {
  static const std::vector<Word> kVocabulary = {
      {kSedimentation, Event::kSedimentation, 0},
      {kErosion, Event::kErosion, 0},
      {kGranite, Event::kGranite, 0},
      {std::string(kGranite) + kSuffixCentre, Event::kGraniteCentre, 0},
      {kCompression, Event::kCompression, 30},
      {std::string(kCompression) + kSuffixFaible, Event::kCompression, 15},
      {std::string(kCompression) + kSuffixForte, Event::kCompression, 45},
      {kDistension, Event::kDistension, 30},
      {std::string(kDistension) + kSuffixFaible, Event::kDistension, 15},
      {std::string(kDistension) + kSuffixForte, Event::kDistension, 45},
      // The reverse fault and the tilt, which older versions pass over.
      {kFailleInverse, Event::kFailleInverse, 30},
      {std::string(kFailleInverse) + kSuffixFaible, Event::kFailleInverse, 15},
      {std::string(kFailleInverse) + kSuffixForte, Event::kFailleInverse, 45},
      {kBasculement, Event::kBasculement, 30},
      {std::string(kBasculement) + kSuffixFaible, Event::kBasculement, 15},
      {std::string(kBasculement) + kSuffixFort, Event::kBasculement, 45},
      // The pluton with its aureole, and the dyke.
      {std::string(kGranite) + kSuffixAureole, Event::kGranite, 0, true},
      {std::string(kGranite) + kSuffixCentre + kSuffixAureole, Event::kGraniteCentre, 0, true},
      FilonWord(FilonPlace::kDroite, false),
      FilonWord(FilonPlace::kCentre, false),
      FilonWord(FilonPlace::kGauche, false),
      FilonWord(FilonPlace::kDroite, true),
      FilonWord(FilonPlace::kCentre, true),
      FilonWord(FilonPlace::kGauche, true),
  };
  return kVocabulary;
}

// The pluton's offset from the right edge that a word's place gives.
std::int16_t GraniteOffset(const Word& word, const Section& textures) {
  return word.event == Event::kGranite ? std::int16_t{0}
                                       : static_cast<std::int16_t>(textures.ImGranit.Width() / 2);
}

// Runs `word` on `observe` with the textures of `textures`, when its test passes; false when it
// refuses. `top`: the picture's TopRockRows, or nothing, and the tests that read it compute it.
bool Run(const Word& word, Canvas& observe, const Section& textures, std::span<const int> top) {
  const int h = observe.Picture().Height();
  switch (word.event) {
    case Event::kSedimentation: {
      const SurfacePair pair = CoteMaxMin(observe.Picture());
      if (!SedimPossible(pair, textures.ImSedim2.Height())) return false;
      Sedimentation(observe, pair, textures.ImSedim2, textures.ImSedim3);
      return true;
    }
    case Event::kErosion: {
      const SurfacePair pair = CoteMaxMin(observe.Picture());
      if (!NivelPossible(pair, h)) return false;
      Nivelage(observe, pair);
      return true;
    }
    case Event::kGranite:
    case Event::kGraniteCentre: {
      int sommet_granite = 0;
      if (!GranitPossible(observe.Picture(), sommet_granite)) return false;
      const int decalage = GraniteOffset(word, textures);
      PousseGranite(observe, sommet_granite, textures.ImGranit, textures.ImGranit0, decalage);
      if (word.aureole) {
        Aureole(observe.Picture(), sommet_granite, textures.ImGranit, textures.ImGranit0, decalage,
                textures.ImCorneenne);
      }
      return true;
    }
    case Event::kCompression:
      Plissage(observe, word.amplitude);
      return true;
    case Event::kDistension:
      Cassure(observe, word.amplitude);
      return true;
    case Event::kFailleInverse:
      if (!(top.empty() ? FailleInversePossible(observe.Picture(), word.amplitude)
                        : FailleInversePossible(top, h, word.amplitude))) {
        return false;
      }
      FailleInverse(observe, word.amplitude);
      return true;
    case Event::kBasculement:
      if (!(top.empty() ? BasculementPossible(observe.Picture(), word.amplitude)
                        : BasculementPossible(top, h, word.amplitude))) {
        return false;
      }
      Basculement(observe, word.amplitude);
      return true;
    case Event::kFilon:
      if (!FilonPossible(observe.Picture(), textures.ImFilon, word.place, word.width)) return false;
      Filon(observe.Picture(), textures.ImFilon, word.place, word.width);
      return true;
  }
  return false;
}

// Run, with the invariants of the operations that the replay relies on checked.
bool ReplayWord(const Word& word, Canvas& observe, const Section& textures,
                std::span<const int> top) {
  const Rect bounds = observe.Picture().Bounds();
  TERRAVEL_ASSERT(top.empty() || top.size() == static_cast<std::size_t>(bounds.Width()));
  const bool ran = Run(word, observe, textures, top);
  TERRAVEL_ASSERT(observe.Picture().Width() == bounds.Width() &&
                  observe.Picture().Height() == bounds.Height());
  TERRAVEL_ASSERT(observe.copy_mode == CopyMode::kSrcCopy);
  return ran;
}

// The parameters an event run sets on its section, as its command does: the fold's and the
// distension's amplitudes, the pluton's offset.
void SetParameters(const Word& word, Section& section) {
  switch (word.event) {
    case Event::kGranite:
    case Event::kGraniteCentre:
      section.DecalageGranite = GraniteOffset(word, section);
      return;
    case Event::kCompression:
      section.AmplitudePlissage = word.amplitude;
      return;
    case Event::kDistension:
      section.AmplitudeCassure = word.amplitude;
      return;
    case Event::kSedimentation:
    case Event::kErosion:
    case Event::kFailleInverse:
    case Event::kBasculement:
    case Event::kFilon:
      return;
  }
}

// Whether `word` changes `observe`, the textures those of `textures`, told without running it;
// nothing when only running it tells. `top`: the picture's TopRockRows, or nothing, and the
// checks that read it compute it.
std::optional<bool> Changes(const Word& word, const Canvas& observe, const Section& textures,
                            std::span<const int> top) {
  const Bitmap& picture = observe.Picture();
  const int h = picture.Height();
  switch (word.event) {
    case Event::kSedimentation: {
      const SurfacePair pair = CoteMaxMin(picture);
      if (!SedimPossible(pair, textures.ImSedim2.Height())) return false;
      return SedimentationChanges(observe, pair, textures.ImSedim2);
    }
    case Event::kErosion: {
      const SurfacePair pair = CoteMaxMin(picture);
      return NivelPossible(pair, h) && NivelageChanges(observe, pair);
    }
    case Event::kGranite:
    case Event::kGraniteCentre: {
      int sommet_granite = 0;
      if (!GranitPossible(picture, sommet_granite)) return false;
      const PlutonChange change =
          PousseGraniteChange(picture, sommet_granite, textures.ImGranit, textures.ImGranit0,
                              GraniteOffset(word, textures));
      // The aureole bakes rock outside the shape only: around it, even where the pluton
      // changes nothing, only baking tells.
      if (change == PlutonChange::kInShape) return true;
      if (change == PlutonChange::kUntold || word.aureole) return std::nullopt;
      return change == PlutonChange::kOutsideShape;
    }
    case Event::kCompression:
      return PlissageChanges(picture, word.amplitude);
    case Event::kDistension:
      return CassureChanges(picture, word.amplitude);
    case Event::kFailleInverse:
    case Event::kBasculement: {
      std::vector<int> read;
      if (top.empty()) {
        read = TopRockRows(picture);
        top = read;
      }
      if (word.event == Event::kFailleInverse) {
        if (!FailleInversePossible(top, h, word.amplitude)) return false;
        return FailleInverseChanges(picture, top, word.amplitude);
      }
      if (!BasculementPossible(top, h, word.amplitude)) return false;
      return BasculementChanges(top, h, word.amplitude);
    }
    case Event::kFilon:
      return FilonPossible(picture, textures.ImFilon, word.place, word.width) &&
             FilonChanges(picture, textures.ImFilon, word.place, word.width);
  }
  return std::nullopt;
}

const Word* Find(std::string_view entry) {
  for (const Word& word : Vocabulary()) {
    if (entry == word.label) return &word;
  }
  return nullptr;
}

// The vocabulary's labels in UTF-8, as the catalogue translates them.
constexpr const char* kLabelTexts[] = {
    Translatable("Sédimentation"),
    Translatable("Erosion"),
    Translatable("Granite"),
    Translatable("Granite centré"),
    Translatable("Compression"),
    Translatable("Compression faible"),
    Translatable("Compression forte"),
    Translatable("Distension"),
    Translatable("Distension faible"),
    Translatable("Distension forte"),
    Translatable("Faille inverse"),
    Translatable("Faille inverse faible"),
    Translatable("Faille inverse forte"),
    Translatable("Basculement"),
    Translatable("Basculement faible"),
    Translatable("Basculement fort"),
    Translatable("Granite avec auréole"),
    Translatable("Granite centré avec auréole"),
    Translatable("Filon"),
    Translatable("Filon centré"),
    Translatable("Filon à gauche"),
    Translatable("Filon large"),
    Translatable("Filon large centré"),
    Translatable("Filon large à gauche"),
};

// The label's text in `language`, code page 1252.
std::string Translated(const char* text, Language language) {
  return Utf8ToCp1252(TrTo(language, text));
}

// Each label in the other languages a list may be typed in, with its French, in code page 1252,
// in the order they are looked up. Made once: the catalogue is part of the program, and a list
// of 32 767 lines translated every label again for each line.
struct ForeignLabel {
  std::string text;
  std::string french;
};
const std::vector<ForeignLabel>& ForeignLabels() {
  static const std::vector<ForeignLabel> labels = [] {
    std::vector<ForeignLabel> made;
    for (const Language language : {Language::kEnglish}) {
      for (const char* text : kLabelTexts) {
        made.push_back({Translated(text, language), Utf8ToCp1252(text)});
      }
    }
    return made;
  }();
  return labels;
}

}  // namespace

std::string LabelShown(std::string_view entry) {
  if (Find(entry) == nullptr) return std::string(entry);
  for (const char* text : kLabelTexts) {
    if (Utf8ToCp1252(text) == entry) return Translated(text, CurrentLanguage());
  }
  return std::string(entry);
}

std::string FrenchLabel(std::string_view line) {
  for (const ForeignLabel& label : ForeignLabels()) {
    if (label.text == line) return label.french;
  }
  return std::string(line);
}

std::vector<std::string> FrenchLabels(std::vector<std::string> lines) {
  for (std::string& line : lines) line = FrenchLabel(line);
  return lines;
}

void Rejouer(Section& section) {
  const std::size_t n = section.history.size();
  for (std::size_t i = 1; i < n; ++i) ReplayEntry(section, section.history[i]);
}

bool IsEventLabel(std::string_view entry) {
  return Find(entry) != nullptr;
}

void ReplayEntry(Section& section, std::string_view entry) {
  ReplayEntry(section, entry, {});
}

void ReplayEntry(Section& section, std::string_view entry, std::span<const int> top_rock_rows) {
  const Word* word = Find(entry);
  if (word == nullptr) return;
  if (ReplayWord(*word, section.Observe, section, top_rock_rows)) SetParameters(*word, section);
}

void ReplayEntryOn(Canvas& canvas, const Section& textures, std::string_view entry,
                   std::span<const int> top_rock_rows) {
  const Word* word = Find(entry);
  if (word != nullptr) ReplayWord(*word, canvas, textures, top_rock_rows);
}

std::optional<bool> EntryChanges(const Canvas& canvas, const Section& textures,
                                 std::string_view entry, std::span<const int> top_rock_rows) {
  const Word* word = Find(entry);
  if (word == nullptr) return false;
  TERRAVEL_ASSERT(top_rock_rows.empty() ||
                  top_rock_rows.size() == static_cast<std::size_t>(canvas.Picture().Width()));
  return Changes(*word, canvas, textures, top_rock_rows);
}

std::optional<EventKind> KindOf(std::string_view entry) {
  const Word* word = Find(entry);
  if (word == nullptr) return std::nullopt;
  switch (word->event) {
    case Event::kSedimentation:
      return EventKind::kSedimentation;
    case Event::kErosion:
      return EventKind::kErosion;
    case Event::kGranite:
    case Event::kGraniteCentre:
      return word->aureole ? EventKind::kGraniteAureole : EventKind::kGranite;
    case Event::kCompression:
      return EventKind::kCompression;
    case Event::kFilon:
      return EventKind::kFilon;
    case Event::kDistension:
      return EventKind::kDistension;
    case Event::kFailleInverse:
      return EventKind::kFailleInverse;
    case Event::kBasculement:
      break;
  }
  return EventKind::kBasculement;
}

Bitmap PictureAfter(const Section& section, std::size_t count) {
  Section replay = section.ResetCopy();
  const auto first = section.history.begin();
  replay.history.assign(
      first, first + static_cast<std::ptrdiff_t>(std::min(count, section.history.size())));
  Rejouer(replay);
  return std::move(replay.Observe.Picture());
}

bool Sauver1Click(Section& section, Outside& outside) {
  // 1. Nothing to save without a history.
  if (section.history.empty()) return false;
  // 2. Save dialog.
  const std::optional<FileChoice> choice = outside.ExecuteDialog(FileDialogId::kSaveDialog2);
  if (!choice) return false;
  // 3. Through a temporary file, so that a failed save leaves the list already there whole;
  //    never over one of the program's own files.
  if (RefusesOwnFile(section, outside, choice->name)) return false;
  WriteLineListFile(choice->name, section.history);
  return true;
}

bool Charger1Click(Section& section, Outside& outside) {
  // 1. Open dialog.
  const std::optional<FileChoice> choice = outside.ExecuteDialog(FileDialogId::kOpenDialog1);
  if (!choice) return false;
  // 2. A name of another extension, or a file opened read-only, loads nothing.
  if (choice->extension_differs || choice->read_only) return false;
  // 3-7. Reset, load, replay.
  ChargerListe(section, outside, choice->name);
  return true;
}

bool HoldsEventList(const std::filesystem::path& name) {
  try {
    const std::vector<std::string> lines = ReadLineListFile(name);
    return !lines.empty() && FrenchLabel(lines.front()) == kSedimentation;
  } catch (const Error&) {
    return false;
  }
}

void ChargerListe(Section& section, Outside& outside, const std::filesystem::path& name) {
  LoadAndReplay(section, outside, [&] { return ReadLineListFile(name); });
}

bool LoadAndReplay(Section& section, Outside& outside,
                   const std::function<std::vector<std::string>()>& read_list) {
  // 3. Reset.
  section.Debut(outside);
  // 4. A load that gives no line, failed or empty, keeps the reset's "Sédimentation": with an
  //    empty history the next event would become entry 0, which no replay runs.
  bool loaded = true;
  try {
    std::vector<std::string> lines = FrenchLabels(read_list());
    if (!lines.empty()) section.history = std::move(lines);
  } catch (const Error&) {
    loaded = false;
    outside.InformationBox(Tr(kLoadImpossible));
  }
  // 5. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure normal_cursor_on_failure(outside);
  // 6. Replay.
  Rejouer(section);
  // 7. Normal cursor.
  outside.NormalCursor();
  return loaded;
}

}  // namespace terravel
