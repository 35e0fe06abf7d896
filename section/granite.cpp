// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/granite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "section/aureole.h"
#include "section/command.h"
#include "section/labels.h"

namespace terravel {

bool GranitPossible(const Bitmap& picture, int& SommetGranite) {
  const int w = picture.Width();
  const int h = picture.Height();
  // 1. The deepest surface row so far.
  int d = 0;
  // 2. Column 0 is never read; a walk ends at the latest on row H, outside the picture.
  for (int x = 1; x < w; ++x) {
    int y = d;
    while (picture.Pixel(x, y) == kBackground) ++y;
    if (y > d) d = y;
  }
  // 3. The pluton's top, five rows below it.
  SommetGranite = d + 5;
  // 4. Room left above the bottom ten rows.
  return h - 10 > SommetGranite;
}

namespace {

// Where the pluton goes in `picture`.
struct PlutonPlace {
  Rect source;
  Rect dest;
  // When the mask is the granite picture's size, both copies cover the same pixels, those of
  // the destination that lie in the picture and whose source lies in the granite picture; none
  // when the pluton shows no row.
  Rect moved;
};

PlutonPlace PlaceOf(const Bitmap& picture, int SommetGranite, const Bitmap& granit, int decalage) {
  const int w = picture.Width();
  const int h = picture.Height();
  const int wg = granit.Width();
  // 1. The height shown, at most the granite picture's.
  const int hd = std::min(h - SommetGranite, granit.Height());
  // 2. Its top row.
  const int top = h - hd;
  PlutonPlace place;
  // 3. The mask is read over the granite picture's size; where it does not reach, the copy
  //    leaves the destination as it is.
  place.source = {0, 0, wg, hd};
  // 4. The destination, the offset to the left of the right edge.
  place.dest = {w - wg - decalage, top, w - decalage, h};
  if (!place.source.Empty()) {
    place.moved = Intersect(Intersect(place.dest, picture.Bounds()),
                            Translate(granit.Bounds(), place.dest.left, place.dest.top));
  }
  return place;
}

bool SameSize(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

}  // namespace

void PousseGranite(Canvas& observe, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
                   int decalage) {
  // 1-4. Its place.
  const PlutonPlace place = PlaceOf(observe.Picture(), SommetGranite, granit, decalage);
  if (SameSize(granit0, granit)) {
    // 5-6. Each pixel takes the mask then the granite in one pass instead of two over the
    //      pixels.
    Bitmap& picture = observe.Picture();
    // 7. The copy mode is left plain, as after the two copies.
    observe.copy_mode = CopyMode::kSrcCopy;
    const Rect& moved = place.moved;
    if (moved.Empty()) return;
    const std::size_t count = static_cast<std::size_t>(moved.Width());
    for (int y = moved.top; y < moved.bottom; ++y) {
      Colour* to = picture.Row(y) + moved.left;
      const Colour* mask = granit0.Row(y - place.dest.top) + (moved.left - place.dest.left);
      const Colour* granite = granit.Row(y - place.dest.top) + (moved.left - place.dest.left);
      for (std::size_t i = 0; i < count; ++i) to[i] = (to[i] | mask[i]) & granite[i];
    }
    return;
  }
  // 5. The mask, OR-ed in.
  observe.copy_mode = CopyMode::kSrcPaint;
  observe.CopyRect(place.dest, granit0, place.source);
  // 6. The granite, AND-ed in.
  observe.copy_mode = CopyMode::kSrcAnd;
  observe.CopyRect(place.dest, granit, place.source);
  // 7. Plain copies again.
  observe.copy_mode = CopyMode::kSrcCopy;
}

PlutonChange PousseGraniteChange(const Bitmap& picture, int SommetGranite, const Bitmap& granit,
                                 const Bitmap& granit0, int decalage) {
  if (!SameSize(granit0, granit)) return PlutonChange::kUntold;
  const PlutonPlace place = PlaceOf(picture, SommetGranite, granit, decalage);
  const Rect& moved = place.moved;
  PlutonChange change = PlutonChange::kNowhere;
  if (moved.Empty()) return change;
  for (int y = moved.top; y < moved.bottom; ++y) {
    const Colour* to = picture.Row(y) + moved.left;
    const Colour* mask = granit0.Row(y - place.dest.top) + (moved.left - place.dest.left);
    const Colour* granite = granit.Row(y - place.dest.top) + (moved.left - place.dest.left);
    for (int i = 0; i < moved.Width(); ++i) {
      if (((to[i] | mask[i]) & granite[i]) == to[i]) continue;
      if (mask[i] == kWhite) return PlutonChange::kInShape;
      change = PlutonChange::kOutsideShape;
    }
  }
  return change;
}

void GraniteClick(Section& section, Outside& outside) {
  // 1. Default position: on the right, without aureole.
  section.DecalageGranite = 0;
  bool avec_aureole = false;
  // 2. Ask.
  if (outside.DialogueMode()) {
    switch (outside.DemandePosition()) {
      case 0:
        section.DecalageGranite = static_cast<std::int16_t>(section.ImGranit.Width() / 2);
        break;
      case 1:
        section.DecalageGranite = 0;
        break;
      default:
        break;
    }
    // The aureole, ticked in the same dialog; in Standard mode the pluton has none.
    avec_aureole = outside.AvecAureole();
  }
  // 3. Feasibility test: a refused pluton ends the command before the cursor or the sound.
  int sommet_granite = 0;
  if (!GranitPossible(section.Observe.Picture(), sommet_granite)) return;
  // 4. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 5. Stop sound.
  outside.StopSound();
  // 6. Sound cue.
  outside.PlayWave("Granite.Wav");
  // 7. Snapshot.
  section.SauveTempo();
  // 8. Apply.
  PousseGranite(section.Observe, sommet_granite, section.ImGranit, section.ImGranit0,
                section.DecalageGranite);
  if (avec_aureole) {
    Aureole(section.Observe.Picture(), sommet_granite, section.ImGranit, section.ImGranit0,
            section.DecalageGranite, section.ImCorneenne);
  }
  // 9. Record event: the suffix follows from the offset alone, then the aureole's.
  std::string label =
      section.DecalageGranite != 0 ? std::string(kGranite) + kSuffixCentre : std::string(kGranite);
  if (avec_aureole) label += kSuffixAureole;
  section.history.push_back(label);
  // 10. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
