// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/granite.h"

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

void PousseGranite(Canvas& observe, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
                   int decalage) {
  const int w = observe.Picture().Width();
  const int h = observe.Picture().Height();
  const int wg = granit.Width();
  const int hg = granit.Height();
  // 1. The height shown, at most the granite picture's.
  int hd = h - SommetGranite;
  if (hd > hg) hd = hg;
  // 2. Its top row.
  const int top = h - hd;
  // 3. The mask is read over the granite picture's size; where it does not reach, the copy
  //    leaves the destination as it is.
  const Rect source{0, 0, wg, hd};
  // 4. The destination, the offset to the left of the right edge.
  const Rect dest{w - wg - decalage, top, w - decalage, h};
  if (granit0.Width() == wg && granit0.Height() == hg) {
    // 5-6. Both copies cover the same pixels, those of the destination that lie in the picture
    //      and whose source lies in the granite picture: each pixel takes the mask then the
    //      granite in one pass instead of two over the pixels.
    Bitmap& picture = observe.Picture();
    // 7. The copy mode is left plain, as after the two copies.
    observe.copy_mode = CopyMode::kSrcCopy;
    const Rect moved = Intersect(Intersect(dest, picture.Bounds()),
                                 Translate(granit.Bounds(), dest.left, dest.top));
    if (moved.Empty() || source.Empty()) return;
    const std::size_t count = static_cast<std::size_t>(moved.Width());
    for (int y = moved.top; y < moved.bottom; ++y) {
      Colour* to = picture.Row(y) + moved.left;
      const Colour* mask = granit0.Row(y - dest.top) + (moved.left - dest.left);
      const Colour* granite = granit.Row(y - dest.top) + (moved.left - dest.left);
      for (std::size_t i = 0; i < count; ++i) to[i] = (to[i] | mask[i]) & granite[i];
    }
    return;
  }
  // 5. The mask, OR-ed in.
  observe.copy_mode = CopyMode::kSrcPaint;
  observe.CopyRect(dest, granit0, source);
  // 6. The granite, AND-ed in.
  observe.copy_mode = CopyMode::kSrcAnd;
  observe.CopyRect(dest, granit, source);
  // 7. Plain copies again.
  observe.copy_mode = CopyMode::kSrcCopy;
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
