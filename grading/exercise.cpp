// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/exercise.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "files/event_list.h"
#include "platform/error.h"
#include "platform/translation.h"
#include "section/labels.h"
#include "section/sedimentation.h"

namespace terravel {
namespace {

// The events the levels draw from, in the order they are tried, and the weight each level
// gives each of them (0: not drawn at that level). Every level gives each kind of event the same
// share; sediment comes most often, so that there are layers for the other events to fold,
// break, tilt and plane. At the levels with options, the options split their event's share.
struct Candidate {
  std::string label;
  std::uint32_t weight[std::size(kLevels)];
};

const std::string kSedim = kSedimentation;

const Candidate kCandidates[] = {
    // facile, moyen, difficile, expert
    {kSedim, {6, 6, 6, 6}},
    {kErosion, {2, 2, 2, 2}},
    {kCompressionFaible, {0, 0, 1, 1}},
    {kCompression, {3, 3, 1, 1}},
    {kCompressionForte, {0, 0, 1, 1}},
    {kDistensionFaible, {0, 0, 1, 1}},
    {kDistension, {3, 3, 1, 1}},
    {kDistensionForte, {0, 0, 1, 1}},
    {kGranite, {0, 2, 1, 1}},
    {kGraniteCentre, {0, 0, 1, 1}},
    // The reverse fault and the tilt.
    {kFailleInverseFaible, {0, 0, 0, 1}},
    {kFailleInverse, {0, 0, 0, 1}},
    {kFailleInverseForte, {0, 0, 0, 1}},
    {kBasculementFaible, {0, 0, 0, 1}},
    {kBasculement, {0, 0, 0, 1}},
    {kBasculementFort, {0, 0, 0, 1}},
    // The dyke at its three places, narrow and wide, and the pluton with its aureole.
    {kFilon, {0, 0, 0, 1}},
    {std::string(kFilon) + kSuffixCentre, {0, 0, 0, 1}},
    {std::string(kFilon) + kSuffixAGauche, {0, 0, 0, 1}},
    {std::string(kFilon) + kSuffixLarge, {0, 0, 0, 1}},
    {std::string(kFilon) + kSuffixLarge + kSuffixCentre, {0, 0, 0, 1}},
    {std::string(kFilon) + kSuffixLarge + kSuffixAGauche, {0, 0, 0, 1}},
    {std::string(kGranite) + kSuffixAureole, {0, 0, 0, 1}},
    {std::string(kGranite) + kSuffixCentre + kSuffixAureole, {0, 0, 0, 1}},
};

std::size_t IndexOf(Level level) {
  return static_cast<std::size_t>(level);
}

// One event a level may draw.
struct Drawn {
  const std::string* label;
  std::uint32_t weight;
};

// The events `level` draws, in the table's order.
std::vector<Drawn> Pool(Level level) {
  std::vector<Drawn> pool;
  for (const Candidate& candidate : kCandidates) {
    const std::uint32_t weight = candidate.weight[IndexOf(level)];
    if (weight > 0) pool.push_back({&candidate.label, weight});
  }
  return pool;
}

// Whether `label` is drawn at no level below `level`.
bool NewAt(Level level, const std::string& label) {
  for (const Candidate& candidate : kCandidates) {
    if (candidate.label != label) continue;
    for (std::size_t below = 0; below < IndexOf(level); ++below) {
      if (candidate.weight[below] > 0) return false;
    }
    return true;
  }
  return false;
}

// A number in [0, n) from the generator's 32-bit words, unbiased, and the same with every
// standard library, which std::uniform_int_distribution is not.
std::uint32_t Below(std::mt19937& random, std::uint32_t n) {
  constexpr std::uint64_t kWords = std::uint64_t{1} << 32;
  const std::uint64_t limit = kWords - kWords % n;
  std::uint64_t word = 0;
  do {
    word = random();
  } while (word >= limit);
  return static_cast<std::uint32_t>(word % n);
}

}  // namespace

const char* LevelName(Level level) {
  switch (level) {
    case Level::kEasy:
      return Translatable("facile");
    case Level::kMedium:
      return Translatable("moyen");
    case Level::kHard:
      return Translatable("difficile");
    case Level::kExpert:
      break;
  }
  return Translatable("expert");
}

std::string LevelNames() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    if (i > 0) names += i + 1 == std::size(kLevels) ? Tr(" ou ") : ", ";
    names += Tr(LevelName(kLevels[i]));
  }
  return names;
}

bool WithOptions(Level level) {
  return level == Level::kHard || level == Level::kExpert;
}

std::optional<Level> ParseLevel(std::string_view word) {
  for (const Level level : kLevels) {
    // The French name, which links and lists keep, or the English one a teacher may type.
    if (word == LevelName(level) || word == TrTo(Language::kEnglish, LevelName(level))) {
      return level;
    }
  }
  return std::nullopt;
}

int DefaultEventCount(Level level) {
  switch (level) {
    case Level::kEasy:
      return 4;
    case Level::kMedium:
      return 6;
    case Level::kHard:
    case Level::kExpert:
      break;
  }
  return 9;
}

int MaxEventCount(Level level) {
  switch (level) {
    case Level::kEasy:
      return 35;
    case Level::kMedium:
      return 24;
    case Level::kHard:
      return 20;
    case Level::kExpert:
      break;
  }
  return 16;
}

std::string EventCountRange(Level level) {
  return Filled(
      Tr("Au niveau %1, un exercice compte de %2 à %3 événements."),
      {Tr(LevelName(level)), std::to_string(kMinEventCount), std::to_string(MaxEventCount(level))});
}

namespace {

// A history drawn: its labels, and the picture with its drawing state before each event and
// after the last. One is kept from draw to draw, and from exercise to exercise on each thread, so
// that its pictures are not allocated again.
struct Drawing {
  std::vector<std::string> answer;
  std::vector<Canvas> steps;
  // Where the comparisons of each step's picture with another start (SamePixels), once a draw
  // meets the rules that read no replay.
  std::vector<int> compared_from;
};

// A history as far as it is drawn, met by the draws so far: the events of the pool that would
// change its picture, once some draw has tried them all there, and the histories that add one
// of them. The picture of a history depends on its events alone, so what a draw finds there
// holds for every later draw of the same exercise, which then runs only the event it picks.
struct Prefix {
  bool tried = false;
  std::vector<std::size_t> possible;
  std::uint32_t total = 0;
  std::vector<std::size_t> longer;  // by pool index; 0: not met yet (the root is no one's)
};

// What the draws of one exercise keep from one to the next: the section drawn on, whose textures
// the events are replayed with on pictures of their own, two such pictures, kept as the
// Drawing's; the histories met, the empty one first; and, at a level whose events test the top
// rock row of every column, those of the picture the events are tried on.
struct Workspace {
  const Section& textures;
  Canvas& trial;
  Canvas& exchanged;
  std::vector<Prefix> prefixes;
  bool tests_read_top_rock_rows = false;
  std::vector<int> top_rock_rows;
};

// How far above the highest rock an event starts to change the picture, most often: a layer's
// thickness, a fold's rise.
constexpr int kAboveTheRock = 48;

// The first row that holds rock; the height when none does.
int HighestRockRow(const Bitmap& picture) {
  const std::span<const Colour> pixels = picture.Pixels();
  const Colour* p = pixels.data();
  const Colour* const end = p + pixels.size();
  while (p != end && *p == kBackground) ++p;
  return picture.Width() == 0 ? 0 : static_cast<int>((p - pixels.data()) / picture.Width());
}

// Every how many rows SamePixels reads one before it reads them all.
constexpr int kSampledRows = 16;

// Whether `a` and `b`, of one size, hold the same pixels. An event changes the picture around
// the rock's surface and leaves the water above it: the rows from `from` down are read first,
// where a difference most often shows at once. A row in kSampledRows is read before them, so
// that a difference lying deeper, over several rows, shows at once too.
bool SamePixels(const Bitmap& a, const Bitmap& b, int from) {
  for (int y = from; y < a.Height(); y += kSampledRows) {
    if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
  }
  const auto pa = a.Pixels();
  const auto pb = b.Pixels();
  const auto split = static_cast<std::ptrdiff_t>(from) * a.Width();
  return std::equal(pa.begin() + split, pa.end(), pb.begin() + split) &&
         std::equal(pa.begin(), pa.begin() + split, pb.begin());
}

// Tries every event of `pool` on `picture`, into `prefix`. Most events tell whether they would
// change the picture from what their tests read (EntryChanges); the others are replayed by the
// replay's own code on a copy. A refused event leaves the picture as it is, and so does the rare
// one that would redraw what is there (a pluton over the same pluton): neither belongs in the
// answer.
void TryEvents(const Canvas& picture, Workspace& work, const std::vector<Drawn>& pool,
               Prefix& prefix) {
  prefix.possible.reserve(pool.size());
  // What the tests read of the picture, read once for them all.
  work.top_rock_rows.clear();
  if (work.tests_read_top_rock_rows) work.top_rock_rows = TopRockRows(picture.Picture());
  // Where the comparisons start, once one is made.
  std::optional<int> from;
  for (std::size_t k = 0; k < pool.size(); ++k) {
    std::optional<bool> changes =
        EntryChanges(picture, work.textures, *pool[k].label, work.top_rock_rows);
    if (!changes) {
      if (!from) from = std::max(HighestRockRow(picture.Picture()) - kAboveTheRock, 0);
      work.trial = picture;
      ReplayEntryOn(work.trial, work.textures, *pool[k].label, work.top_rock_rows);
      changes = !SamePixels(work.trial.Picture(), picture.Picture(), *from);
    }
    if (!*changes) continue;
    prefix.total += pool[k].weight;
    prefix.possible.push_back(k);
  }
  prefix.tried = true;
}

// Draws `count` events after the base layer from the picture `reset`, into `drawing`. False
// when, some time, no event can change the picture any more.
bool DrawHistory(const Canvas& reset, Workspace& work, std::mt19937& random, Level level, int count,
                 Drawing& drawing) {
  const std::vector<Drawn> pool = Pool(level);
  drawing.answer.assign(1, kSedim);
  drawing.steps.resize(static_cast<std::size_t>(count) + 1);
  drawing.steps[0] = reset;
  if (work.prefixes.empty()) work.prefixes.emplace_back();
  std::size_t at = 0;
  for (std::size_t step = 1; step < drawing.steps.size(); ++step) {
    const Canvas& before = drawing.steps[step - 1];
    const bool tried_now = !work.prefixes[at].tried;
    if (tried_now) TryEvents(before, work, pool, work.prefixes[at]);
    const Prefix& prefix = work.prefixes[at];
    if (prefix.possible.empty()) return false;
    std::uint32_t pick = Below(random, prefix.total);
    auto chosen = prefix.possible.begin();
    while (pick >= pool[*chosen].weight) {
      pick -= pool[*chosen].weight;
      ++chosen;
    }
    const std::size_t k = *chosen;
    drawing.steps[step] = before;
    ReplayEntryOn(drawing.steps[step], work.textures, *pool[k].label,
                  tried_now ? std::span<const int>(work.top_rock_rows) : std::span<const int>());
    drawing.answer.push_back(*pool[k].label);
    if (work.prefixes[at].longer.empty()) work.prefixes[at].longer.resize(pool.size());
    if (work.prefixes[at].longer[k] == 0) {
      work.prefixes[at].longer[k] = work.prefixes.size();
      work.prefixes.emplace_back();
    }
    at = work.prefixes[at].longer[k];
  }
  return true;
}

bool HasPluton(const std::vector<std::string>& answer) {
  return std::any_of(answer.begin(), answer.end(),
                     [](const std::string& label) { return KindOf(label) == EventKind::kGranite; });
}

// What the expert level is for: an event the levels below it do not draw.
bool HasAnExpertEvent(const std::vector<std::string>& answer) {
  return std::any_of(answer.begin() + 1, answer.end(),
                     [](const std::string& label) { return NewAt(Level::kExpert, label); });
}

// Layers alone teach nothing but the superposition.
bool HasMoreThanSediment(const std::vector<std::string>& answer) {
  return std::any_of(answer.begin() + 1, answer.end(),
                     [](const std::string& label) { return label != kSedim; });
}

// Whether at least `needed` pixels of a picture `w` x `h` count, `count_row(y)` of row y. The rows
// are counted from the bottom up, where the rock and most changes lie, until the count is reached
// or the rows left can no longer reach it.
template <typename CountRow>
bool AtLeast(int w, int h, std::size_t needed, CountRow count_row) {
  std::size_t counted = 0;
  for (int y = h - 1; y >= 0 && counted < needed; --y) {
    if (counted + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(w) < needed) {
      return false;
    }
    counted += count_row(y);
  }
  return counted >= needed;
}

bool RockCoversAThird(const Bitmap& picture) {
  const std::size_t third = (picture.Pixels().size() + 2) / 3;
  return AtLeast(picture.Width(), picture.Height(), third, [&picture](int y) {
    const Colour* p = picture.Row(y);
    const Colour* const end = p + picture.Width();
    std::size_t rock = 0;
    for (; p != end; ++p) rock += *p != kBackground;
    return rock;
  });
}

// Whether `a` and `b`, of one size, differ on at least a hundredth of their pixels.
bool DifferOnAHundredth(const Bitmap& a, const Bitmap& b) {
  const std::size_t hundredth = (a.Pixels().size() + 99) / 100;
  return AtLeast(a.Width(), a.Height(), hundredth, [&a, &b](int y) {
    const Colour* pa = a.Row(y);
    const Colour* pb = b.Row(y);
    const Colour* const end = pa + a.Width();
    std::size_t differing = 0;
    for (; pa != end; ++pa, ++pb) differing += *pa != *pb;
    return differing;
  });
}

// Where the comparisons with each step's picture start.
void FindComparisonStarts(Drawing& drawing) {
  drawing.compared_from.clear();
  for (const Canvas& step : drawing.steps) {
    drawing.compared_from.push_back(std::max(HighestRockRow(step.Picture()) - kAboveTheRock, 0));
  }
}

// Whether `picture`, of the same size, is the picture of step `step`.
bool IsStep(const Bitmap& picture, const Drawing& drawing, std::size_t step) {
  return SamePixels(picture, drawing.steps[step].Picture(), drawing.compared_from[step]);
}

// Whether leaving out any one event of the answer changes at least a hundredth of the final
// picture: a later event may hide an earlier one (an erosion planes away the layer just laid),
// or leave a few pixels of it that no pupil can see. Without event i, the replay runs as drawn
// up to the picture before it; as soon as its picture is the answer's at the same step, the rest
// follows identically and the event does not show. The last events, whose replays are the
// shortest, are tried first.
bool EveryEventShows(Workspace& work, const Drawing& drawing) {
  const Bitmap& final_picture = drawing.steps.back().Picture();
  Canvas& trial = work.trial;
  for (std::size_t left_out = drawing.answer.size() - 1; left_out >= 1; --left_out) {
    // Without the last event, the answer ends on the picture before it.
    const Canvas* without = &drawing.steps[left_out - 1];
    if (left_out + 1 < drawing.answer.size()) {
      trial = *without;
      for (std::size_t i = left_out + 1; i < drawing.answer.size(); ++i) {
        ReplayEntryOn(trial, work.textures, drawing.answer[i]);
        if (IsStep(trial.Picture(), drawing, i)) return false;
      }
      without = &trial;
    }
    if (!DifferOnAHundredth(without->Picture(), final_picture)) return false;
  }
  return true;
}

// Whether the list in `exchanged`, which has placed both events of an exchange, the later one
// taken from `second`, ends on the answer's final picture. It replays the answer's own events: as
// soon as its picture is the answer's at the same step, the rest follows identically.
bool EndsOnTheAnswersPicture(Canvas& exchanged, const Section& textures, const Drawing& drawing,
                             std::size_t second) {
  for (std::size_t step = second;; ++step) {
    if (IsStep(exchanged.Picture(), drawing, step)) return true;
    if (step + 1 == drawing.answer.size()) return false;
    ReplayEntryOn(exchanged, textures, drawing.answer[step + 1]);
  }
}

// Whether the answer is the only order of its events as far as exchanging any two of them
// goes: a pluton and a layer, or two folds of different strength, may add up to the same
// picture in either order, and then a pupil's other order would be as right as the key. The
// answer with its events `first` < `second` exchanged replays, from the picture before `first`,
// the event of `second`, those between, then the event of `first`: the exchanges that bring the
// same label forward to `first` share one replay up to each place they take it from. The last
// events, whose exchanges replay the fewest events, are tried first.
bool NoExchangeKeepsThePicture(Workspace& work, const Drawing& drawing) {
  Canvas& moved = work.trial;
  const std::vector<std::string>& answer = drawing.answer;
  const std::size_t n = answer.size();
  for (std::size_t first = n - 1; first >= 1; --first) {
    for (std::size_t second = first + 1; second < n; ++second) {
      const std::string& label = answer[second];
      // Each label once, from its first place after `first`.
      if (label == answer[first] ||
          std::find(answer.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                    answer.begin() + static_cast<std::ptrdiff_t>(second),
                    label) != answer.begin() + static_cast<std::ptrdiff_t>(second)) {
        continue;
      }
      std::size_t last = second;
      for (std::size_t i = second + 1; i < n; ++i) {
        if (answer[i] == label) last = i;
      }
      moved = drawing.steps[first - 1];
      ReplayEntryOn(moved, work.textures, label);
      for (std::size_t i = first + 1;; ++i) {
        if (answer[i] == label) {
          // At the label's last place the moved picture is needed no more: the exchange goes on
          // in it.
          Canvas& exchanged = i == last ? moved : work.exchanged;
          if (i != last) exchanged = moved;
          ReplayEntryOn(exchanged, work.textures, answer[first]);
          if (EndsOnTheAnswersPicture(exchanged, work.textures, drawing, i)) return false;
        }
        if (i == last) break;
        ReplayEntryOn(moved, work.textures, answer[i]);
      }
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> DrawExercise(Section& section, std::uint32_t seed, Level level,
                                      int count) {
  if (count < kMinEventCount || count > MaxEventCount(level)) throw Error(EventCountRange(level));
  std::mt19937 random(seed);
  // The events are replayed with the section's textures on pictures of the draw's own; the
  // section keeps its reset picture until a draw is worth giving.
  const Canvas& reset = section.Observe;
  // The pictures, kept on this thread: exercises drawn one after another, as the tests draw them,
  // allocate and page in no picture again.
  thread_local Drawing drawing;
  thread_local Canvas trial;
  thread_local Canvas exchanged;
  Workspace work{section, trial, exchanged, {}, false, {}};
  for (const Drawn& drawn : Pool(level)) {
    const std::optional<EventKind> kind = KindOf(*drawn.label);
    if (kind == EventKind::kFailleInverse || kind == EventKind::kBasculement) {
      work.tests_read_top_rock_rows = true;
    }
  }
  // Draws follow one another from the one generator, and the rules draw no number: the same seed
  // keeps the same exercise, and a rule added later changes only the exercises that break it.
  for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
    if (!DrawHistory(reset, work, random, level, count, drawing)) continue;
    // The rules in the order of their cost, the labels' first.
    const bool worth = level == Level::kEasy     ? HasMoreThanSediment(drawing.answer)
                       : level == Level::kExpert ? HasAnExpertEvent(drawing.answer)
                                                 : HasPluton(drawing.answer);
    if (!worth) continue;
    if (!RockCoversAThird(drawing.steps.back().Picture())) continue;
    FindComparisonStarts(drawing);
    if (!EveryEventShows(work, drawing)) continue;
    if (!NoExchangeKeepsThePicture(work, drawing)) continue;
    section.Observe = drawing.steps.back();
    section.history = drawing.answer;
    return drawing.answer;
  }
  throw Error(Filled(Tr("Aucun exercice utile n'a pu être tiré en %1 essais avec %2 "
                        "événements\u00a0: essayez un autre nombre d'événements ou une autre "
                        "graine."),
                     {std::to_string(kMaxDraws), std::to_string(count)}));
}

}  // namespace terravel
