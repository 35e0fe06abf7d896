// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/compression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/simd.h"
#include "section/command.h"
#include "section/labels.h"
#include "section/sedimentation.h"

namespace terravel {
namespace {

// The extended number nearest to 6 pi (18.849555921538759...): the wave has three periods
// across the picture.
constexpr long double kSixPi = 18.84955592153875943077586029967701728L;

// A section keeps its width and folds at three amplitudes only.
constexpr std::size_t kKeptShiftTables = 3;

// A group of columns side by side moves as one vector of pixels. Across a section's folds the
// shift changes by at most one from a column to the next, so the rows a group row takes its
// pixels from are a few neighbouring rows: y - smax to y - smin, the window. Each row of the group
// picks its pixels from the window's rows by the mask of each shift, the window sliding up one row
// per row written (GroupRows). Group is a vector of pixels.
template <int kLanes>
using Group = PixelGroup<kLanes>;

// A group read or written at any pixel's address: a packed member has no alignment to keep.
template <int kLanes>
struct __attribute__((packed, may_alias)) UnalignedGroup {
  Group<kLanes> value;
};

// The widest window of rows; a group of steeper shifts moves column by column.
template <int kLanes>
constexpr int kMaxWindow = 2 * kLanes;

// Rows `first` to `last` of the group at `column`, bottom row first. Shift smin + d takes the
// lanes of mask[d].
template <int kLanes, int kWindow, GroupRows kRows>
[[gnu::always_inline]] inline void FoldGroupRows(Colour* column, std::ptrdiff_t w, int first,
                                                 int last, int smin, const Group<kLanes>* mask) {
  Colour* to = column + last * w;
  if constexpr (kRows == GroupRows::kLoads) {
    using Unaligned = UnalignedGroup<kLanes>;
    int y = last;
    // Two rows at a time: row y - 1 takes its shift smin + e from the row that gives row y its
    // shift smin + e + 1, so the two rows load kWindow + 1 rows. Every load comes before both
    // stores.
    for (; y - 1 >= first; y -= 2, to -= 2 * w) {
      const Colour* from = to - smin * w;
      Group<kLanes> value = reinterpret_cast<const Unaligned*>(from)->value;
      Group<kLanes> below = {};
      for (int d = 1; d <= kWindow; ++d) {
        const Group<kLanes> row = reinterpret_cast<const Unaligned*>(from - d * w)->value;
        if (d < kWindow) value = mask[d] ? row : value;
        below = d == 1 ? row : (mask[d - 1] ? row : below);
      }
      reinterpret_cast<Unaligned*>(to)->value = value;
      reinterpret_cast<Unaligned*>(to - w)->value = below;
    }
    if (y == first) {
      const Colour* from = to - smin * w;
      Group<kLanes> value = reinterpret_cast<const Unaligned*>(from)->value;
      for (int d = 1; d < kWindow; ++d) {
        value = mask[d] ? reinterpret_cast<const Unaligned*>(from - d * w)->value : value;
      }
      reinterpret_cast<Unaligned*>(to)->value = value;
    }
    return;
  }
  // window[d] holds row y - smin - d; the top one is loaded in each row's step.
  Group<kLanes> window[static_cast<std::size_t>(kWindow)];
  const Colour* top = to - (smin + kWindow - 1) * w;
  for (int d = 0; d + 1 < kWindow; ++d)
    window[d] = reinterpret_cast<const UnalignedGroup<kLanes>*>(to - (smin + d) * w)->value;
  for (int y = last; y >= first; --y, to -= w, top -= w) {
    window[kWindow - 1] = reinterpret_cast<const UnalignedGroup<kLanes>*>(top)->value;
    Group<kLanes> value = window[0];
    for (int d = 1; d < kWindow; ++d) value = mask[d] ? window[d] : value;
    reinterpret_cast<UnalignedGroup<kLanes>*>(to)->value = value;
    for (int d = 0; d + 1 < kWindow; ++d) window[d] = window[d + 1];
  }
}

// FoldGroupRows for a window of `size` rows, 1 to kMaxWindow, each size with its own loop.
template <int kLanes, GroupRows kRows, int kWindow = 1>
[[gnu::always_inline]] inline void FoldGroup(int size, Colour* column, std::ptrdiff_t w, int first,
                                             int last, int smin, const Group<kLanes>* mask) {
  if constexpr (kWindow < kMaxWindow<kLanes>) {
    if (size != kWindow) {
      FoldGroup<kLanes, kRows, kWindow + 1>(size, column, w, first, last, smin, mask);
      return;
    }
  }
  FoldGroupRows<kLanes, kWindow, kRows>(column, w, first, last, smin, mask);
}

// The groups of kLanes columns from the left edge; gives how many columns they cover. The
// groups are independent: each is walked down all its rows before the next.
template <int kLanes, GroupRows kRows>
[[gnu::always_inline]] inline int FoldGroups(Bitmap& picture, const int* shifts, int first,
                                             int last) {
  const std::ptrdiff_t w = picture.Width();
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    const int smin = *std::min_element(shifts + x, shifts + x + kLanes);
    const int smax = *std::max_element(shifts + x, shifts + x + kLanes);
    const int size = smax - smin + 1;
    // A group that does not move is left as it is.
    if (smax == 0) continue;
    if (size > kMaxWindow<kLanes>) {
      for (int lane = 0; lane < kLanes; ++lane) {
        const std::ptrdiff_t back = std::ptrdiff_t{shifts[x + lane]} * w;
        Colour* to = picture.Pixels().data() + last * w + x + lane;
        for (int y = last; y >= first; --y, to -= w) *to = to[-back];
      }
      continue;
    }
    // Shift smin + d takes the lanes whose shift it is: one comparison a mask, where filling
    // the masks lane by lane cleared all kMaxWindow of them first.
    Group<kLanes> lane_shifts;
    std::memcpy(&lane_shifts, shifts + x, sizeof lane_shifts);
    Group<kLanes> mask[kMaxWindow<kLanes>];
    for (int d = 0; d < size; ++d) {
      mask[d] =
          reinterpret_cast<Group<kLanes>>(lane_shifts == static_cast<std::uint32_t>(smin + d));
    }
    FoldGroup<kLanes, kRows>(size, picture.Pixels().data() + x, w, first, last, smin, mask);
  }
  return x;
}

#if !defined(__x86_64__)
// Four columns at a time in WebAssembly (SIMD128); x86-64 takes FoldWindows below for four, eight
// where the processor has AVX2, sixteen where it has AVX-512.
int FoldGroups4(Bitmap& picture, const int* shifts, int first, int last, GroupRows rows) {
  return rows == GroupRows::kWindow
             ? FoldGroups<4, GroupRows::kWindow>(picture, shifts, first, last)
             : FoldGroups<4, GroupRows::kLoads>(picture, shifts, first, last);
}
#else
// Four columns at a time on any x86-64 (SSE2), which has no blend instruction: choosing lanes
// between two rows by a mask costs three operations and a copy, and the groups of four columns
// above paid that for every shift but one. Here each row of a window of four columns is put
// together from 16-, 8- and 4-byte loads of its source rows, which SSE2 merges without masks,
// and written by one store. A window may hold columns that are not its own: those keep their
// pixels (loaded from the row itself and written back unchanged), so the windows can start
// where the runs of one shift start. At 401 columns the shift changes every second column, and
// windows fixed on multiples of four would straddle those pairs.

// Which lanes of a window take their pixels from the same row: how a row is put together.
enum class Sources {
  kOne,           // all four: one 16-byte load
  kTwoPairs,      // lanes 0-1 and 2-3: two 8-byte loads
  kOneThenThree,  // lane 0, then lanes 1-3: a 16-byte load, lane 0 put in
  kPairThenTwo,   // lanes 0-1, then lanes 2 and 3 each from its own row
  kTwoThenPair,   // lanes 0 and 1 each from its own row, then lanes 2-3
  kFour,          // every lane from its own row
};
constexpr int kSourceKinds = 6;

inline __m128i Load128(const Colour* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}
inline __m128i Load64(const Colour* from) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
}
inline __m128i Load32(const Colour* from) {
  Colour value;
  std::memcpy(&value, from, sizeof value);
  return _mm_cvtsi32_si128(static_cast<int>(value));
}
// Lanes 0-1 of `low`, lanes 2-3 loaded from `from`.
inline __m128i LoadHigh(__m128i low, const Colour* from) {
  return _mm_castps_si128(
      _mm_loadh_pi(_mm_castsi128_ps(low), reinterpret_cast<const __m64*>(from)));
}
// Two lanes, each loaded from its own place.
inline __m128i LoadTwo(const Colour* first, const Colour* second) {
  return _mm_unpacklo_epi32(Load32(first), Load32(second));
}

// Writes row `to` of a window whose lane i comes from to + from[i].
template <Sources kSources>
[[gnu::always_inline]] inline void FoldWindowRow(Colour* to, const std::ptrdiff_t* from) {
  __m128i row;
  if constexpr (kSources == Sources::kOne) {
    row = Load128(to + from[0]);
  } else if constexpr (kSources == Sources::kTwoPairs) {
    row = LoadHigh(Load64(to + from[0]), to + from[2]);
  } else if constexpr (kSources == Sources::kOneThenThree) {
    row = _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(Load128(to + from[1] - 1)),
                                       _mm_castsi128_ps(Load32(to + from[0]))));
  } else if constexpr (kSources == Sources::kPairThenTwo) {
    row = _mm_unpacklo_epi64(Load64(to + from[0]), LoadTwo(to + from[2], to + from[3]));
  } else if constexpr (kSources == Sources::kTwoThenPair) {
    row = LoadHigh(LoadTwo(to + from[0], to + from[1]), to + from[2]);
  } else {
    row = _mm_unpacklo_epi64(LoadTwo(to + from[0], to + from[1]),
                             LoadTwo(to + from[2], to + from[3]));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), row);
}

// Rows `first` to `last` of the window at `column` and, when kTwo, of a second one `second`
// columns further, walked together (two stores a row: a third window was measured no faster).
// Bottom row first; lane i of the first window moves down by shift[i], of the second by
// shift[4 + i].
template <Sources kFirst, Sources kSecond, bool kTwo>
void FoldWindow(Colour* column, std::ptrdiff_t w, int first, int last, std::ptrdiff_t second,
                const int* shift) {
  std::ptrdiff_t from[8];
  for (int lane = 0; lane < 8; ++lane) from[lane] = lane % 4 - shift[lane] * w;
  Colour* to = column + last * w;
  const Colour* const end = column + (first - 1) * w;
  for (; to != end; to -= w) {
    FoldWindowRow<kFirst>(to, from);
    if constexpr (kTwo) FoldWindowRow<kSecond>(to + second, from + 4);
  }
}

using WindowFold = void (*)(Colour*, std::ptrdiff_t, int, int, std::ptrdiff_t, const int*);
template <int... kKinds>
constexpr std::array<WindowFold, sizeof...(kKinds)> TwoWindowFolds(
    std::integer_sequence<int, kKinds...>) {
  return {&FoldWindow<static_cast<Sources>(kKinds / kSourceKinds),
                      static_cast<Sources>(kKinds % kSourceKinds), true>...};
}
template <int... kKinds>
constexpr std::array<WindowFold, sizeof...(kKinds)> OneWindowFolds(
    std::integer_sequence<int, kKinds...>) {
  return {&FoldWindow<static_cast<Sources>(kKinds), Sources::kOne, false>...};
}
// The folds of one window and of two walked together, by their kinds.
constexpr std::array<WindowFold, kSourceKinds> kOneWindowFolds =
    OneWindowFolds(std::make_integer_sequence<int, kSourceKinds>());
constexpr std::array<WindowFold, kSourceKinds* kSourceKinds> kTwoWindowFolds =
    TwoWindowFolds(std::make_integer_sequence<int, kSourceKinds * kSourceKinds>());

// How a row of a window whose lanes move down by `shift` is put together, and its cost, counted
// from measures: a store with the loop's own instructions 8, a load 2, a merge of two registers
// 1. Loads and merges cost about as much as each other, and the rows of the 16-byte moves alone
// take most of the time.
struct WindowCost {
  Sources sources;
  int cost;
};
WindowCost CostOfWindow(const int* shift) {
  const bool low = shift[0] == shift[1];
  const bool middle = shift[1] == shift[2];
  const bool high = shift[2] == shift[3];
  constexpr int kStore = 8;
  constexpr int kLoad = 2;
  if (low && middle && high) return {Sources::kOne, kStore + kLoad};
  if (low && high) return {Sources::kTwoPairs, kStore + 2 * kLoad};
  if (middle && high) return {Sources::kOneThenThree, kStore + 2 * kLoad + 1};
  if (low) return {Sources::kPairThenTwo, kStore + 3 * kLoad + 2};
  if (high) return {Sources::kTwoThenPair, kStore + 3 * kLoad + 1};
  return {Sources::kFour, kStore + 4 * kLoad + 3};
}

struct Window {
  int x;
  int shift[4];  // 0 for the columns it keeps
  Sources sources;
};
// One window, or two walked together.
struct WindowWalk {
  int x;
  std::ptrdiff_t second;
  int shift[8];
  WindowFold fold;
};

// The shifts of the window of four columns from `start` that moves columns `begin` to `end` - 1
// and keeps the others.
void WindowShifts(const int* shifts, int start, int begin, int end, int* shift) {
  for (int lane = 0; lane < 4; ++lane) {
    const int column = start + lane;
    shift[lane] = column >= begin && column < end ? shifts[column] : 0;
  }
}

// The cheapest windows for a picture `w` columns wide (at least 4): every column that moves is
// moved by exactly one window, whose own columns are side by side; a column that does not move
// needs none. Found from the left edge: best[x] is the cheapest cover of columns 0 to x - 1.
std::vector<Window> PlanWindows(const int* shifts, int w) {
  struct Choice {
    long cost;
    int own;    // columns x - own to x - 1 are one window's; 0: column x - 1 does not move
    int start;  // where that window starts
  };
  std::vector<Choice> best(static_cast<std::size_t>(w) + 1, Choice{0, 0, 0});
  for (int x = 1; x <= w; ++x) {
    Choice choice{-1, 0, 0};
    if (shifts[x - 1] == 0) choice.cost = best[static_cast<std::size_t>(x) - 1].cost;
    for (int own = 1; own <= 4 && own <= x; ++own) {
      const int begin = x - own;
      // Every start of a window within the picture that holds those columns.
      for (int start = std::max(0, x - 4); start <= std::min(begin, w - 4); ++start) {
        int shift[4];
        WindowShifts(shifts, start, begin, x, shift);
        const long cost = best[static_cast<std::size_t>(begin)].cost + CostOfWindow(shift).cost;
        if (choice.cost < 0 || cost < choice.cost) choice = Choice{cost, own, start};
      }
    }
    best[static_cast<std::size_t>(x)] = choice;
  }
  std::vector<Window> windows;
  for (int x = w; x > 0;) {
    const Choice& choice = best[static_cast<std::size_t>(x)];
    if (choice.own == 0) {
      --x;
      continue;
    }
    Window& window = windows.emplace_back(Window{choice.start, {}, Sources::kOne});
    WindowShifts(shifts, choice.start, x - choice.own, x, window.shift);
    window.sources = CostOfWindow(window.shift).sources;
    x -= choice.own;
  }
  // Left to right, although a window writes back unchanged the pixels it keeps, whether the
  // window that moves them ran before or runs after.
  std::reverse(windows.begin(), windows.end());
  return windows;
}

// The windows walked two at a time where they do not overlap: each row then writes 32 bytes,
// faster than two walks of 16 bytes. Overlapping windows go one after the other: walked
// together, the one that keeps a pixel would load it just after the other stored it.
std::vector<WindowWalk> PlanWalks(const int* shifts, int w) {
  const std::vector<Window> windows = PlanWindows(shifts, w);
  std::vector<WindowWalk> walks;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const Window& one = windows[i];
    WindowWalk& walk = walks.emplace_back(
        WindowWalk{one.x, 0, {}, kOneWindowFolds[static_cast<std::size_t>(one.sources)]});
    std::copy(one.shift, one.shift + 4, walk.shift);
    if (i + 1 < windows.size() && windows[i + 1].x >= one.x + 4) {
      const Window& two = windows[++i];
      walk.second = two.x - one.x;
      std::copy(two.shift, two.shift + 4, walk.shift + 4);
      walk.fold = kTwoWindowFolds[static_cast<std::size_t>(one.sources) * kSourceKinds +
                                  static_cast<std::size_t>(two.sources)];
    }
  }
  return walks;
}

// The four-column fold of SSE2, walk by walk.
void FoldWindows(Bitmap& picture, const std::vector<WindowWalk>& walks, int first, int last) {
  const std::ptrdiff_t w = picture.Width();
  for (const WindowWalk& walk : walks) {
    walk.fold(picture.Pixels().data() + walk.x, w, first, last, walk.second, walk.shift);
  }
}
#endif

// The shift of every column of a picture `w` columns wide, and the SSE2 fold's windows for
// them. The sine in extended precision costs about a fifth of a microsecond a column, more than
// the fold spends moving that column's pixels, and planning the windows adds to it: the last
// tables computed are kept, one set per thread.
struct ShiftTable {
  int w = 0;
  int amplitude = 0;
  std::vector<int> shifts;
#if defined(__x86_64__)
  bool planned = false;  // planned the first time the SSE2 fold runs
  std::vector<WindowWalk> walks;
#endif
};
ShiftTable& ColumnShifts(int w, int amplitude) {
  thread_local std::vector<ShiftTable> tables;
  for (ShiftTable& table : tables) {
    if (table.w == w && table.amplitude == amplitude) return table;
  }
  if (tables.size() == kKeptShiftTables) tables.erase(tables.begin());
  ShiftTable& table = tables.emplace_back();
  table.w = w;
  table.amplitude = amplitude;
  table.shifts.resize(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    table.shifts[static_cast<std::size_t>(x)] = ColumnShift(x, w, amplitude);
  }
  return table;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] int FoldGroups8(Bitmap& picture, const int* shifts, int first, int last,
                                        GroupRows rows) {
  return rows == GroupRows::kWindow
             ? FoldGroups<8, GroupRows::kWindow>(picture, shifts, first, last)
             : FoldGroups<8, GroupRows::kLoads>(picture, shifts, first, last);
}
[[gnu::target("avx512f,avx512bw")]] int FoldGroups16(Bitmap& picture, const int* shifts, int first,
                                                     int last, GroupRows rows) {
  return rows == GroupRows::kWindow
             ? FoldGroups<16, GroupRows::kWindow>(picture, shifts, first, last)
             : FoldGroups<16, GroupRows::kLoads>(picture, shifts, first, last);
}
#endif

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
  Plissage(observe, amplitude, PixelLanesHere(), GroupRowsHere());
}

void Plissage(Canvas& observe, int amplitude, [[maybe_unused]] int lanes, GroupRows rows) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  // 1. The shift of every column, and how far back in the pixels its source lies.
  ShiftTable& table = ColumnShifts(w, amplitude);
  const std::vector<int>& shifts = table.shifts;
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
  // Every column moves down, its sources on its own row or above: walking each column's rows
  // from the bottom reads every source pixel before its row is written. The columns that no
  // group covers move one by one.
  if (last < first) return;
#if defined(__x86_64__)
  int grouped = 0;
  if (lanes != 4) {
    grouped = lanes == 16 ? FoldGroups16(picture, shifts.data(), first, last, rows)
                          : FoldGroups8(picture, shifts.data(), first, last, rows);
  } else if (w >= 4) {
    if (!table.planned) {
      table.walks = PlanWalks(shifts.data(), w);
      table.planned = true;
    }
    FoldWindows(picture, table.walks, first, last);
    grouped = w;
  }
#else
  const int grouped = FoldGroups4(picture, shifts.data(), first, last, rows);
#endif
  for (int x = grouped; x < w; ++x) {
    const std::ptrdiff_t source = -from[x];
    for (int y = last; y >= first; --y) {
      Colour* const to = picture.Row(y) + x;
      *to = to[source];
    }
  }
}

std::optional<bool> PlissageChanges(const Bitmap& picture, int amplitude) {
  if (amplitude < 0) return std::nullopt;
  const int h = picture.Height();
  const std::vector<int>& shifts = ColumnShifts(picture.Width(), amplitude).shifts;
  for (int x = 0; x < picture.Width(); ++x) {
    if (shifts[static_cast<std::size_t>(x)] == 0) continue;
    const int s = TopRockRowAt(picture, x);
    if (s >= amplitude && s <= h - 2) return true;
  }
  return std::nullopt;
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
