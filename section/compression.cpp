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

// A section keeps its width and folds at three amplitudes only.
constexpr std::size_t kKeptShiftTables = 3;

// The shift of every column of a picture `w` columns wide. The sine in extended precision costs
// about a fifth of a microsecond a column, more than the fold spends moving that column's
// pixels, so the last tables computed are kept, one set per thread.
const std::vector<int>& ColumnShifts(int w, int amplitude) {
  struct Table {
    int w;
    int amplitude;
    std::vector<int> shifts;
  };
  thread_local std::vector<Table> tables;
  for (const Table& table : tables) {
    if (table.w == w && table.amplitude == amplitude) return table.shifts;
  }
  if (tables.size() == kKeptShiftTables) tables.erase(tables.begin());
  Table& table =
      tables.emplace_back(Table{w, amplitude, std::vector<int>(static_cast<std::size_t>(w))});
  for (int x = 0; x < w; ++x) {
    table.shifts[static_cast<std::size_t>(x)] = ColumnShift(x, w, amplitude);
  }
  return table.shifts;
}

}  // namespace

int ColumnShift(int x, int w, int amplitude) {
  // 1. The column's place across the width.
  const long double q = static_cast<long double>(x) / static_cast<long double>(w);
  // 2. Three periods across it.
  const long double a = q * kSixPi;
  // 3. The sine, from 0 to 2.
  const long double v = std::sin(a) + 1.0L;
  // 4. The default rounding mode sends halves to the even neighbour. Unlike nearbyint, rint
  //    does not save and restore the floating-point environment around the rounding.
  return static_cast<int>(std::rint(v * (amplitude * 0.5L)));
}

void Plissage(Canvas& observe, int amplitude) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  // 1. The shift of every column, and how far back in the pixels its source lies.
  const std::vector<int>& shifts = ColumnShifts(w, amplitude);
  std::vector<std::ptrdiff_t> back(shifts.begin(), shifts.end());
  for (std::ptrdiff_t& b : back) b *= w;
  const std::ptrdiff_t* from = back.data();

  // 2. Rows A to H - 2 of column x take what rows A - s(x) to H - 2 - s(x) held. Each column
  //    moves on its own, so the picture can be walked row by row.
  const int first = std::max(amplitude, 0);
  const int last = h - 2;
  if (amplitude < 0) {
    // Every column moves up: walking the rows from the top reads each source pixel before its
    // row is written. A source below the last row leaves its pixel.
    for (int y = first; y <= last; ++y) {
      Colour* to = picture.Row(y);
      for (std::ptrdiff_t x = 0; x < w; ++x) {
        if (y - shifts[static_cast<std::size_t>(x)] < h) to[x] = to[x - from[x]];
      }
    }
    return;
  }
  // Every column moves down, its sources on its own row or above: walking the rows from the
  // bottom reads each source pixel before its row is written. Four rows at a time, each column's
  // four sources read before its four pixels are written, so that one offset serves four pixels.
  int y = last;
  for (; y - 3 >= first; y -= 4) {
    Colour* const r0 = picture.Row(y);
    Colour* const r1 = picture.Row(y - 1);
    Colour* const r2 = picture.Row(y - 2);
    Colour* const r3 = picture.Row(y - 3);
    for (std::ptrdiff_t x = 0; x < w; ++x) {
      const std::ptrdiff_t source = x - from[x];
      const Colour c0 = r0[source], c1 = r1[source], c2 = r2[source], c3 = r3[source];
      r0[x] = c0;
      r1[x] = c1;
      r2[x] = c2;
      r3[x] = c3;
    }
  }
  for (; y >= first; --y) {
    Colour* const to = picture.Row(y);
    for (std::ptrdiff_t x = 0; x < w; ++x) to[x] = to[x - from[x]];
  }
}

void PlissaClick(Section& section, Outside& outside) {
  // 1. Default amplitude.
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
