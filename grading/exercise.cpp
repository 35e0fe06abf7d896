// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/exercise.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <random>
#include <span>
#include <utility>

#include "files/event_list.h"
#include "platform/error.h"
#include "section/labels.h"

namespace terravel {
namespace {

struct Candidate {
  std::string label;
  std::uint32_t weight;
};

const std::string kSedim = kSedimentation;
const std::string kGraniteCentre = std::string(kGranite) + kSuffixCentre;
const std::string kCompressionFaible = std::string(kCompression) + kSuffixFaible;
const std::string kCompressionForte = std::string(kCompression) + kSuffixForte;
const std::string kDistensionFaible = std::string(kDistension) + kSuffixFaible;
const std::string kDistensionForte = std::string(kDistension) + kSuffixForte;

// Every level gives each kind of event the same share; sediment comes most often, so that there
// are layers for the other events to fold, break and plane.
const Candidate kEasy[] = {{kSedim, 6}, {kErosion, 2}, {kCompression, 3}, {kDistension, 3}};
const Candidate kMedium[] = {
    {kSedim, 6}, {kErosion, 2}, {kCompression, 3}, {kDistension, 3}, {kGranite, 2}};
// The options split their event's share.
const Candidate kHard[] = {{kSedim, 6},        {kErosion, 2},          {kCompressionFaible, 1},
                           {kCompression, 1},  {kCompressionForte, 1}, {kDistensionFaible, 1},
                           {kDistension, 1},   {kDistensionForte, 1},  {kGranite, 1},
                           {kGraniteCentre, 1}};

std::span<const Candidate> Pool(Level level) {
  switch (level) {
    case Level::kEasy:
      return kEasy;
    case Level::kMedium:
      return kMedium;
    case Level::kHard:
      break;
  }
  return kHard;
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
      return "facile";
    case Level::kMedium:
      return "moyen";
    case Level::kHard:
      break;
  }
  return "difficile";
}

std::optional<Level> ParseLevel(std::string_view word) {
  for (const Level level : {Level::kEasy, Level::kMedium, Level::kHard}) {
    if (word == LevelName(level)) return level;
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
      break;
  }
  return 9;
}

namespace {

// A history drawn: its labels, and the picture with its drawing state before each event and
// after the last.
struct Drawing {
  std::vector<std::string> answer;
  std::vector<Canvas> steps;
};

// Draws `count` events after the base layer on the section as it stands. Nothing when, some
// time, no event can change the section any more.
std::optional<Drawing> DrawHistory(Section& section, std::mt19937& random, Level level, int count) {
  Drawing drawing{{kSedim}, {section.Observe}};
  // Each event is tried by the replay's own code, its feasibility test first. The trial section
  // keeps the textures, so that only pictures are copied.
  Section trial = section;
  for (int i = 0; i < count; ++i) {
    // A refused event leaves the picture as it is, and so does the rare one that would redraw
    // what is there (a pluton over the same pluton): neither belongs in the answer.
    std::vector<std::pair<const Candidate*, Canvas>> possible;
    std::uint32_t total = 0;
    for (const Candidate& candidate : Pool(level)) {
      trial.Observe = section.Observe;
      ReplayEntry(trial, candidate.label);
      if (trial.Observe.Picture() == section.Observe.Picture()) continue;
      total += candidate.weight;
      possible.emplace_back(&candidate, std::move(trial.Observe));
    }
    if (possible.empty()) return std::nullopt;
    std::uint32_t pick = Below(random, total);
    auto chosen = possible.begin();
    while (pick >= chosen->first->weight) {
      pick -= chosen->first->weight;
      ++chosen;
    }
    section.Observe = std::move(chosen->second);
    drawing.answer.push_back(chosen->first->label);
    drawing.steps.push_back(section.Observe);
  }
  return drawing;
}

bool HasPluton(const std::vector<std::string>& answer) {
  return std::any_of(answer.begin(), answer.end(),
                     [](const std::string& label) { return KindOf(label) == EventKind::kGranite; });
}

bool RockCoversAThird(const Bitmap& picture) {
  const auto rock = std::count_if(picture.Pixels().begin(), picture.Pixels().end(),
                                  [](Colour c) { return c != kBackground; });
  return 3 * static_cast<std::size_t>(rock) >= picture.Pixels().size();
}

// Whether leaving out any one event of the answer would change the final picture: a later
// event may hide an earlier one (an erosion planes away the layer just laid). Without event i,
// the replay runs as drawn up to the picture before it.
bool EveryEventShows(const Section& section, const Drawing& drawing) {
  Section trial = section;
  const Bitmap& final_picture = drawing.steps.back().Picture();
  for (std::size_t left_out = 1; left_out < drawing.answer.size(); ++left_out) {
    trial.Observe = drawing.steps[left_out - 1];
    for (std::size_t i = left_out + 1; i < drawing.answer.size(); ++i) {
      ReplayEntry(trial, drawing.answer[i]);
    }
    if (trial.Observe.Picture() == final_picture) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> DrawExercise(Section& section, std::uint32_t seed, Level level,
                                      int count) {
  std::mt19937 random(seed);
  const Canvas reset = section.Observe;
  // Draws follow one another from the one generator, so the same seed keeps the same exercise.
  for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
    section.Observe = reset;
    const std::optional<Drawing> drawing = DrawHistory(section, random, level, count);
    if (!drawing || !RockCoversAThird(section.Observe.Picture())) continue;
    if (level != Level::kEasy && !HasPluton(drawing->answer)) continue;
    if (!EveryEventShows(section, *drawing)) continue;
    section.history = drawing->answer;
    return drawing->answer;
  }
  section.Observe = reset;
  throw Error("Aucun exercice utile n'a pu être tiré en " + std::to_string(kMaxDraws) +
              " essais avec " + std::to_string(count) +
              " événements : essayez un autre nombre d'événements ou une autre graine.");
}

}  // namespace terravel
