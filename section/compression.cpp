#include "section/compression.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "section/command.h"
#include "section/labels.h"

namespace terravel {
namespace {

// The extended number nearest to 6 pi (18.849555921538759...): the wave has three periods
// across the picture.
constexpr long double kSixPi = 18.84955592153875943077586029967701728L;

}  // namespace

int ColumnShift(int x, int w, int amplitude) {
  // 1.
  const long double q = static_cast<long double>(x) / static_cast<long double>(w);
  // 2.
  const long double a = q * kSixPi;
  // 3.
  const long double v = std::sin(a) + 1.0L;
  // 4. The default rounding mode sends halves to the even neighbour.
  return static_cast<int>(std::nearbyint(v * (amplitude * 0.5L)));
}

void Plissage(Canvas& observe, int amplitude) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  // 1. The shift of every column.
  std::vector<int> shifts(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) shifts[static_cast<std::size_t>(x)] = ColumnShift(x, w, amplitude);

  // 2. Rows A to H - 2 of column x take what rows A - s(x) to H - 2 - s(x) held. All columns move
  //    the same way, down for a positive amplitude: walking the rows against the move reads every
  //    source pixel before its row is written. A source below the last row leaves its pixel.
  const int first = std::max(amplitude, 0);
  const int last = h - 2;
  auto move_row = [&](int y) {
    Colour* to = picture.Row(y);
    for (int x = 0; x < w; ++x) {
      const int from = y - shifts[static_cast<std::size_t>(x)];
      if (from < h) to[x] = picture.Row(from)[x];
    }
  };
  if (amplitude >= 0) {
    for (int y = last; y >= first; --y) move_row(y);
  } else {
    for (int y = first; y <= last; ++y) move_row(y);
  }
}

void PlissaClick(Section& section, Outside& outside) {
  // 1.
  section.AmplitudePlissage = 30;
  std::string suffix;
  // 2. Ask.
  if (outside.DialogueMode()) {
    ApplyAmplitudeChoice(outside.DemandeAmplitude(), section.AmplitudePlissage, suffix);
  }
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Sound cue.
  outside.PlayWave("Plisse.Wav");
  // 6. Snapshot.
  section.SauveTempo();
  // 7. Apply.
  Plissage(section.Observe, section.AmplitudePlissage);
  // 8. Record event.
  section.history.push_back(kCompression + suffix);
  // 9. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
