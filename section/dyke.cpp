// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/dyke.h"

#include <algorithm>

#include "section/command.h"
#include "section/labels.h"

namespace terravel {
namespace {

int PlaceColumn(int w, FilonPlace place) {
  switch (place) {
    case FilonPlace::kGauche:
      return w / 4;
    case FilonPlace::kCentre:
      return w / 2;
    case FilonPlace::kDroite:
      break;
  }
  return 3 * w / 4;
}

// The columns of row y inside the band and the picture, [from, to); none when from >= to.
struct Span {
  int from;
  int to;
};
Span BandOnRow(int w, int h, FilonPlace place, int width, int y) {
  const int left = FilonLeft(w, h, place, width, y);
  return {std::max(left, 0), std::min(left + width, w)};
}

}  // namespace

std::string FilonLabel(FilonPlace place, bool large) {
  std::string label = kFilon;
  if (large) label += kSuffixLarge;
  if (place == FilonPlace::kCentre) label += kSuffixCentre;
  if (place == FilonPlace::kGauche) label += kSuffixAGauche;
  return label;
}

int FilonLeft(int w, int h, FilonPlace place, int width, int y) {
  // Rows counted up from the bottom row; the middle row, (h - 1) / 2 up, gets a shift of about
  // (h - 1) / 16, which is taken off so that the band's middle lies on the place's column.
  const int up = h - 1 - y;
  return PlaceColumn(w, place) - width / 2 + up / 8 - (h - 1) / 16;
}

bool FilonPossible(const Bitmap& picture, const Bitmap& filon, FilonPlace place, int width) {
  if (filon.Empty()) return false;
  const int w = picture.Width();
  const int h = picture.Height();
  // From the bottom row up, where the rock is.
  for (int y = h - 1; y >= 0; --y) {
    const Span span = BandOnRow(w, h, place, width, y);
    const Colour* row = picture.Row(y);
    for (int x = span.from; x < span.to; ++x) {
      if (row[x] != kBackground) return true;
    }
  }
  return false;
}

void Filon(Bitmap& picture, const Bitmap& filon, FilonPlace place, int width) {
  const int w = picture.Width();
  const int h = picture.Height();
  const int wf = filon.Width();
  const int hf = filon.Height();
  if (wf <= 0 || hf <= 0) return;
  // 1. Row by row, the band's columns inside the picture.
  for (int y = 0; y < h; ++y) {
    const Span span = BandOnRow(w, h, place, width, y);
    Colour* row = picture.Row(y);
    const Colour* texture = filon.Row(y % hf);
    // 2. Rock takes the texture, tiled from the top-left corner; the water keeps its colour. The
    //    texture's column is followed without a division a pixel.
    for (int x = span.from, tx = span.from % wf; x < span.to; ++x) {
      if (row[x] != kBackground) row[x] = texture[tx];
      if (++tx == wf) tx = 0;
    }
  }
}

bool FilonChanges(const Bitmap& picture, const Bitmap& filon, FilonPlace place, int width) {
  const int w = picture.Width();
  const int h = picture.Height();
  const int wf = filon.Width();
  const int hf = filon.Height();
  if (wf <= 0 || hf <= 0) return false;
  // From the bottom row up, where the rock is.
  for (int y = h - 1; y >= 0; --y) {
    const Span span = BandOnRow(w, h, place, width, y);
    const Colour* row = picture.Row(y);
    const Colour* texture = filon.Row(y % hf);
    for (int x = span.from, tx = span.from % wf; x < span.to; ++x) {
      if (row[x] != kBackground && row[x] != texture[tx]) return true;
      if (++tx == wf) tx = 0;
    }
  }
  return false;
}

void FilonClick(Section& section, Outside& outside) {
  // 1. Default place and width: on the right, narrow.
  FilonPlace place = FilonPlace::kDroite;
  bool large = false;
  // 2. Ask: the place, and the width ticked in the same dialog; a place out of range keeps the
  //    default.
  if (outside.DialogueMode()) {
    const int place_choice = outside.DemandePlaceFilon();
    if (place_choice == 0) place = FilonPlace::kGauche;
    if (place_choice == 1) place = FilonPlace::kCentre;
    large = outside.FilonLarge();
  }
  const int width = large ? kFilonLarge : kFilonEtroit;
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Feasibility test: rock under the dyke's path.
  if (FilonPossible(section.Observe.Picture(), section.ImFilon, place, width)) {
    // 6. Sound cue: the magma's, as the pluton's.
    outside.PlayWave("Granite.Wav");
    // 7. Snapshot.
    section.SauveTempo();
    // 8. Apply.
    Filon(section.Observe.Picture(), section.ImFilon, place, width);
    // 9. Record event.
    section.history.push_back(FilonLabel(place, large));
  }
  // 10. Normal cursor, in every case.
  outside.NormalCursor();
}

}  // namespace terravel
