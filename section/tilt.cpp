// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/tilt.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "section/command.h"
#include "section/labels.h"
#include "section/sedimentation.h"

namespace terravel {
namespace {

// The amplitude is the number of rows a column 200 columns from the centre moves.
constexpr int kRun = 200;

// floor(a / b) for b > 0.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int TiltShift(int x, int w, int amplitude) {
  return FloorDiv(2 * (x - w / 2) * amplitude + kRun, 2 * kRun);
}

bool BasculementPossible(const Bitmap& picture, int amplitude) {
  const int w = picture.Width();
  const std::vector<int> top = TopRockRows(picture);
  for (int x = 0; x < w; ++x) {
    const int s = top[static_cast<std::size_t>(x)];
    if (s < picture.Height() && s + TiltShift(x, w, amplitude) < kHighestSurface) return false;
  }
  return true;
}

void Basculement(Canvas& observe, int amplitude) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  const Colour background = observe.brush_colour;
  // 1. The shift v(x) of every column; it grows with x, so the columns that go down are those
  //    from `down` on.
  std::vector<int> shift(static_cast<std::size_t>(w));
  int down = w;
  for (int x = w - 1; x >= 0; --x) {
    shift[static_cast<std::size_t>(x)] = TiltShift(x, w, amplitude);
    if (shift[static_cast<std::size_t>(x)] >= 0) down = x;
  }
  // 2. Pixel (x, y) takes (x, y - v(x)), background where that lies outside the picture. Rows
  //    are walked in one pass each way so that every row read is still as it was: bottom row
  //    first for the columns that go down, top row first for those that go up. Row-wise, in
  //    the order of memory; a column walked alone would touch one pixel per cache line.
  Colour* const pixels = h > 0 && w > 0 ? picture.Row(0) : nullptr;
  auto take = [&](int y, int x0, int x1) {
    Colour* const row = pixels + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = x0; x < x1; ++x) {
      const int from = y - shift[static_cast<std::size_t>(x)];
      row[x] =
          from >= 0 && from < h ? pixels[static_cast<std::ptrdiff_t>(from) * w + x] : background;
    }
  };
  for (int y = h - 1; y >= 0; --y) take(y, down, w);
  for (int y = 0; y < h; ++y) take(y, 0, down);
}

void BasculementClick(Section& section, Outside& outside) {
  // 1. Default amplitude.
  std::int16_t amplitude = 30;
  std::string suffix;
  // 2. Ask.
  if (outside.DialogueMode()) {
    ApplyAmplitudeChoice(outside.DemandeAmplitude(), amplitude, suffix, kSuffixFort);
  }
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Feasibility test.
  if (BasculementPossible(section.Observe.Picture(), amplitude)) {
    // 6. Sound cue.
    outside.PlayWave("Plisse.Wav");
    // 7. Snapshot.
    section.SauveTempo();
    // 8. Apply.
    Basculement(section.Observe, amplitude);
    // 9. Record event.
    section.history.push_back(kBasculement + suffix);
  }
  // 10. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
