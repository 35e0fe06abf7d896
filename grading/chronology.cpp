// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/chronology.h"

#include <algorithm>
#include <array>
#include <utility>

#include "files/event_list.h"
#include "grading/feedback.h"
#include "platform/error.h"
#include "platform/translation.h"

namespace terravel {

const char* const kMarkScale = Translatable(
    "Chaque événement du modèle placé dans le bon ordre rapporte sa part des 20 points, les trois "
    "quarts s'il a la bonne déformation mais pas la bonne intensité ou position ; chaque "
    "événement qui manque, en trop, déplacé ou sans effet, et chaque paire d'événements "
    "inversés, retire une part ; 20 pour la coupe du modèle avec autant d'événements, 0 pour la "
    "coupe de départ.");

std::vector<const Step*> ReplayedList::Events() const {
  std::vector<const Step*> events;
  for (const Step& step : steps) {
    if (step.changes) events.push_back(&step);
  }
  return events;
}

std::uint64_t Fingerprint(const Bitmap& picture) {
  // Four lanes, so that the multiplications do not wait on one another.
  constexpr std::uint64_t kPrime = 0x100000001B3;
  std::array<std::uint64_t, 4> lanes = {0xCBF29CE484222325, 0x84222325CBF29CE4, 0x9E3779B97F4A7C15,
                                        0x7F4A7C159E3779B9};
  const std::span<const Colour> pixels = picture.Pixels();
  std::size_t i = 0;
  for (; i + 4 <= pixels.size(); i += 4) {
    for (std::size_t lane = 0; lane < 4; ++lane)
      lanes[lane] = (lanes[lane] ^ pixels[i + lane]) * kPrime;
  }
  for (; i < pixels.size(); ++i) lanes[0] = (lanes[0] ^ pixels[i]) * kPrime;
  std::uint64_t hash = static_cast<std::uint64_t>(picture.Width()) << 32 |
                       static_cast<std::uint32_t>(picture.Height());
  for (const std::uint64_t lane : lanes) {
    hash = (hash ^ lane ^ (lane >> 29)) * 0xBF58476D1CE4E5B9;
    hash ^= hash >> 32;
  }
  return hash;
}

ReplayedList Replay(const Section& reset, std::vector<std::string> lines, bool interchanges) {
  ReplayedList list;
  Section section = reset;
  // For the key: the last step that changed the section, tried after the next one on a section
  // of its own from the picture before it.
  std::optional<Section> trial;
  if (interchanges) trial = reset;
  Canvas before_last_change;
  std::optional<std::size_t> last_change;
  // Reused from step to step, so that a long list allocates no picture a step.
  Canvas before;
  std::uint64_t current = Fingerprint(section.Observe.Picture());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Step step;
    step.number = i + 1;
    step.label = lines[i];
    step.event = IsEventLabel(lines[i]);
    step.before = current;
    if (step.event) {
      before = section.Observe;
      ReplayEntry(section, lines[i]);
      step.changes = section.Observe.Picture() != before.Picture();
    }
    if (step.changes) {
      current = Fingerprint(section.Observe.Picture());
      if (trial) {
        if (last_change && list.steps[*last_change].label != step.label) {
          trial->Observe = before_last_change;
          ReplayEntry(*trial, step.label);
          ReplayEntry(*trial, list.steps[*last_change].label);
          list.steps[*last_change].interchangeable_with_next =
              trial->Observe.Picture() == section.Observe.Picture();
        }
        std::swap(before_last_change, before);
      }
      last_change = list.steps.size();
    }
    step.after = current;
    list.steps.push_back(std::move(step));
  }
  list.final_picture = std::move(section.Observe.Picture());
  list.lines = std::move(lines);
  return list;
}

std::string MarkLine(const Chronology& chronology) {
  return Filled(Tr("Note\u00a0: %1 / 20"), {FormatMark(chronology.mark)});
}

std::string FormatMark(Mark mark) {
  std::string text = std::to_string(mark.hundredths / 100);
  const int cents = mark.hundredths % 100;
  if (cents != 0) {
    text += DecimalSeparator();
    text += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
  }
  return text;
}

namespace {

// The costs of the alignment, in quarters of an event's share of the mark.
constexpr int kOptionCost = 1;
constexpr int kErrorCost = 4;

// How each cell of the alignment was reached.
enum class Move : std::uint8_t { kRight, kOption, kIdle, kTransposed, kMissing, kExtra };

bool Equivalent(const Step& key, const Step& pupil) {
  return key.label == pupil.label || (key.before == pupil.before && key.after == pupil.after);
}

// The kind a label names for the marks: the pluton with or without its aureole is one event, of
// another option.
std::optional<EventKind> MarkedKind(std::string_view label) {
  const std::optional<EventKind> kind = KindOf(label);
  return kind == EventKind::kGraniteAureole ? EventKind::kGranite : kind;
}

bool SameKindOtherOption(const Step& key, const Step& pupil) {
  return key.label != pupil.label && MarkedKind(key.label) == MarkedKind(pupil.label);
}

// The alignment of the key's events with the pupil's, by an edit distance over steps. A pupil's
// event that changed nothing is an error wherever it stands.
std::vector<AlignedStep> AlignEvents(const std::vector<const Step*>& key,
                                     const std::vector<const Step*>& pupil) {
  const std::size_t rows = key.size() + 1;
  const std::size_t columns = pupil.size() + 1;
  std::vector<Move> moves(rows * columns);
  // Three rows of costs: the transposition looks two back.
  std::array<std::vector<int>, 3> cost;
  for (std::vector<int>& row : cost) row.assign(columns, 0);
  for (std::size_t i = 0; i < rows; ++i) {
    std::vector<int>& here = cost[i % 3];
    const std::vector<int>& up = cost[(i + 2) % 3];
    const std::vector<int>& up2 = cost[(i + 1) % 3];
    for (std::size_t j = 0; j < columns; ++j) {
      Move& move = moves[i * columns + j];
      if (i == 0 && j == 0) {
        here[j] = 0;
        continue;
      }
      // Candidates in the order that wins a tie: of two equal steps of the pupil's, the first
      // is the one in its place, the other the one in excess.
      int best = INT32_MAX;
      const auto offer = [&](int value, Move how) {
        if (value < best) {
          best = value;
          move = how;
        }
      };
      if (i > 0) offer(up[j] + kErrorCost, Move::kMissing);
      if (j > 0) offer(here[j - 1] + kErrorCost, Move::kExtra);
      if (i > 0 && j > 0) {
        const Step& k = *key[i - 1];
        const Step& p = *pupil[j - 1];
        if (!p.changes) {
          // In its place, but doing nothing: one error, not a missing one and an idle one.
          if (k.label == p.label) offer(up[j - 1] + kErrorCost, Move::kIdle);
        } else if (Equivalent(k, p)) {
          offer(up[j - 1], Move::kRight);
        } else if (SameKindOtherOption(k, p)) {
          offer(up[j - 1] + kOptionCost, Move::kOption);
        }
        if (i > 1 && j > 1 && p.changes && pupil[j - 2]->changes) {
          const Step& k0 = *key[i - 2];
          const Step& p0 = *pupil[j - 2];
          if (k0.label != k.label && p0.label == k.label && p.label == k0.label) {
            offer(up2[j - 2] + (k0.interchangeable_with_next ? 0 : kErrorCost), Move::kTransposed);
          }
        }
      }
      here[j] = best;
    }
  }

  std::vector<AlignedStep> alignment;
  std::size_t i = key.size();
  std::size_t j = pupil.size();
  while (i > 0 || j > 0) {
    switch (moves[i * columns + j]) {
      case Move::kRight:
      case Move::kOption:
      case Move::kIdle: {
        const Move how = moves[i * columns + j];
        const Placement placement = how == Move::kRight    ? Placement::kRight
                                    : how == Move::kOption ? Placement::kOption
                                                           : Placement::kNoChange;
        alignment.push_back({placement, *pupil[j - 1], *key[i - 1]});
        --i;
        --j;
        break;
      }
      case Move::kTransposed: {
        const Placement placement =
            key[i - 2]->interchangeable_with_next ? Placement::kInterchanged : Placement::kSwapped;
        alignment.push_back({placement, *pupil[j - 1], *key[i - 2]});
        alignment.push_back({placement, *pupil[j - 2], *key[i - 1]});
        i -= 2;
        j -= 2;
        break;
      }
      case Move::kMissing:
        alignment.push_back({Placement::kMissing, {}, *key[i - 1]});
        --i;
        break;
      case Move::kExtra:
        alignment.push_back(
            {pupil[j - 1]->changes ? Placement::kExtra : Placement::kNoChange, *pupil[j - 1], {}});
        --j;
        break;
    }
  }
  std::reverse(alignment.begin(), alignment.end());
  return alignment;
}

// An event of the key the pupil placed elsewhere, found missing at its place and extra at the
// other, is one error, not two: the nearest extra step of the same label is taken for it. The
// missing row stays, pupil-less, to tell where the event belongs.
void JoinMovedEvents(std::vector<AlignedStep>& alignment) {
  for (std::size_t m = 0; m < alignment.size(); ++m) {
    if (alignment[m].placement != Placement::kMissing) continue;
    const auto distance = [m](std::size_t x) { return x > m ? x - m : m - x; };
    std::optional<std::size_t> nearest;
    for (std::size_t e = 0; e < alignment.size(); ++e) {
      if (alignment[e].placement != Placement::kExtra) continue;
      if (alignment[e].pupil->label != alignment[m].key->label) continue;
      if (!nearest || distance(e) < distance(*nearest)) nearest = e;
    }
    if (!nearest) continue;
    alignment[*nearest].placement = Placement::kMoved;
    alignment[*nearest].key = alignment[m].key;
    alignment[m].placement = Placement::kMoved;
  }
}

// A label as the sentences show it: in the language of the run, any byte shown safely.
std::string Shown(const std::string& label) {
  return ShownLine(LabelShown(label));
}

// `pattern` filled with the step's number and its label.
std::string AboutStep(const char* pattern, const Step& step) {
  return Filled(Tr(pattern), {std::to_string(step.number), Shown(step.label)});
}

// The pupil's steps around a row of the alignment: the last before it (the base layer, step 1,
// when none) and the first after it.
std::string Between(const std::vector<AlignedStep>& alignment, std::size_t row,
                    std::size_t* last = nullptr, std::optional<std::size_t>* next = nullptr) {
  std::size_t before = 1;
  for (std::size_t r = 0; r < row; ++r) {
    if (alignment[r].pupil) before = alignment[r].pupil->number;
  }
  if (last != nullptr) *last = before;
  for (std::size_t r = row + 1; r < alignment.size(); ++r) {
    if (!alignment[r].pupil) continue;
    if (next != nullptr) *next = alignment[r].pupil->number;
    return Filled(Tr("entre l'étape %1 et l'étape %2"),
                  {std::to_string(before), std::to_string(alignment[r].pupil->number)});
  }
  return Filled(Tr("après l'étape %1"), {std::to_string(before)});
}

// The error of a row; none for a row that is right, or that a row before it speaks for.
std::optional<ChronologyError> ErrorOf(const std::vector<AlignedStep>& alignment, std::size_t row,
                                       std::size_t key_step, std::vector<bool>& told) {
  const AlignedStep& a = alignment[row];
  ChronologyError error;
  error.placement = a.placement;
  error.row = row;
  error.key_step = key_step;
  if (a.pupil) {
    error.step = a.pupil->number;
    error.label = a.pupil->label;
  }
  switch (a.placement) {
    case Placement::kRight:
    case Placement::kInterchanged:
      return std::nullopt;
    case Placement::kOption: {
      // The pluton's position, its aureole and the dyke's place and width are no intensity.
      const std::optional<EventKind> kind = MarkedKind(a.key->label);
      const bool position = KindOf(a.key->label) == EventKind::kGranite &&
                            KindOf(a.pupil->label) == EventKind::kGranite;
      const bool intensity = kind == EventKind::kCompression || kind == EventKind::kDistension;
      error.sentence = Filled(
          position ? Tr("Étape %1\u00a0: bon événement, mauvaise position (%2 au lieu de %3).")
          : intensity ? Tr("Étape %1\u00a0: bonne déformation, mauvaise intensité (%2 au lieu de "
                           "%3).")
                      : Tr("Étape %1\u00a0: bon événement, mauvaise option (%2 au lieu de %3)."),
          {std::to_string(a.pupil->number), Shown(a.pupil->label), Shown(a.key->label)});
      return error;
    }
    case Placement::kSwapped: {
      if (told[row]) return std::nullopt;
      // The other step of the pair is the next row: the alignment gives a swap as two.
      const std::size_t other = row + 1;
      if (other == alignment.size()) return std::nullopt;
      told[other] = true;
      error.key_step = std::min(a.key->number, alignment[other].key->number);
      error.sentence =
          Filled(Tr("Les étapes %1 et %2 sont inversées."),
                 {std::to_string(a.pupil->number), std::to_string(alignment[other].pupil->number)});
      return error;
    }
    case Placement::kMoved: {
      if (!a.pupil) return std::nullopt;
      std::size_t place = row;
      for (std::size_t r = 0; r < alignment.size(); ++r) {
        if (!alignment[r].pupil && alignment[r].key->number == a.key->number) place = r;
      }
      error.sentence = Filled(
          Tr("L'étape %1 (%2) n'est pas à sa place\u00a0: dans le modèle, elle "
             "vient %3."),
          {std::to_string(a.pupil->number), Shown(a.pupil->label), Between(alignment, place)});
      return error;
    }
    case Placement::kMissing: {
      std::size_t last = 1;
      std::optional<std::size_t> next;
      const std::string between = Between(alignment, row, &last, &next);
      error.sentence =
          Filled(Tr("Il manque un événement (%1) %2."), {Shown(a.key->label), between});
      error.step = next.value_or(last);
      return error;
    }
    case Placement::kExtra:
      error.sentence = AboutStep(Translatable("L'étape %1 (%2) est en trop."), *a.pupil);
      return error;
    case Placement::kNoChange:
      break;
  }
  error.sentence = AboutStep(Translatable("L'étape %1 (%2) ne change pas la coupe."), *a.pupil);
  return error;
}

std::vector<ChronologyError> Errors(const std::vector<AlignedStep>& alignment) {
  std::vector<ChronologyError> errors;
  std::vector<bool> told(alignment.size(), false);
  std::size_t key_step = 1;
  for (std::size_t row = 0; row < alignment.size(); ++row) {
    if (alignment[row].key) key_step = alignment[row].key->number;
    if (std::optional<ChronologyError> error = ErrorOf(alignment, row, key_step, told)) {
      errors.push_back(std::move(*error));
    }
  }
  // In the order of the pupil's list, a missing event at the step it should have come before.
  std::stable_sort(
      errors.begin(), errors.end(),
      [](const ChronologyError& a, const ChronologyError& b) { return a.step < b.step; });
  return errors;
}

std::string Events(std::size_t n) {
  return Filled(TrPlural(Translatable("%1 événement"), Translatable("%1 événements"), n),
                {std::to_string(n)});
}

// The errors' sentences, a run of three or more steps of one label that are extra or change
// nothing, one after the other in the alignment, told in one, so that a pasted list reads in a
// line.
std::vector<Sentence> Sentences(const std::vector<ChronologyError>& errors) {
  std::vector<Sentence> sentences;
  for (std::size_t i = 0; i < errors.size();) {
    const ChronologyError& first = errors[i];
    std::size_t end = i + 1;
    const bool runs =
        first.placement == Placement::kExtra || first.placement == Placement::kNoChange;
    while (runs && end < errors.size() && errors[end].placement == first.placement &&
           errors[end].label == first.label && errors[end].row == errors[end - 1].row + 1) {
      ++end;
    }
    if (end - i < 3) {
      for (; i < end; ++i) sentences.push_back({errors[i].sentence, errors[i].step});
      continue;
    }
    sentences.push_back({Filled(first.placement == Placement::kExtra
                                    ? Tr("Les étapes %1 à %2 (%3) sont en trop.")
                                    : Tr("Les étapes %1 à %2 (%3) ne changent pas la coupe."),
                                {std::to_string(first.step), std::to_string(errors[end - 1].step),
                                 Shown(first.label)}),
                         first.step});
    i = end;
  }
  return sentences;
}

std::size_t EventLines(const ReplayedList& list) {
  return static_cast<std::size_t>(
      std::count_if(list.steps.begin(), list.steps.end(), [](const Step& s) { return s.event; }));
}

}  // namespace

Chronology GradeChronology(const ReplayedList& key, const ReplayedList& pupil) {
  const std::vector<const Step*> key_events = key.Events();
  std::vector<const Step*> pupil_events;
  for (const Step& step : pupil.steps) {
    if (step.event) pupil_events.push_back(&step);
  }
  if ((key_events.size() + 1) * (pupil_events.size() + 1) > kMaxAlignedCells) {
    throw Error(Filled(Tr("La liste compte trop d'événements pour être comparée au corrigé étape "
                          "par étape (%1, et %2 dans le corrigé)."),
                       {Events(pupil_events.size()), Events(key_events.size())}));
  }
  Chronology chronology;
  // An event line of the key that changed nothing is no event of the model.
  chronology.key_events = key_events.size();
  chronology.pupil_events = EventLines(pupil);
  chronology.same_section = key.final_picture == pupil.final_picture;

  // 1. The alignment of the key's events that changed its section with the pupil's events, and
  //    the events moved further than a neighbour.
  chronology.alignment = AlignEvents(key_events, pupil_events);
  JoinMovedEvents(chronology.alignment);

  // 2. The errors; none for an answer whose section is the model's with as many events.
  const bool right_answer =
      chronology.same_section && chronology.pupil_events == chronology.key_events;
  if (!right_answer) {
    chronology.errors = Errors(chronology.alignment);
  }

  // 3. The mark: each key event's share, less a quarter of it for another option and a whole
  //    share for every other error.
  const int shares = static_cast<int>(key_events.size());
  int quarters = 4 * shares;
  for (const ChronologyError& error : chronology.errors) {
    quarters -= error.placement == Placement::kOption ? kOptionCost : kErrorCost;
  }
  if (right_answer) {
    chronology.mark.hundredths = 2000;
  } else if (shares > 0 && quarters > 0) {
    // To the nearest hundredth, but never up to 20 for an answer that is not right.
    chronology.mark.hundredths = std::min((2000 * quarters + 2 * shares) / (4 * shares), 1999);
  }
  for (const AlignedStep& a : chronology.alignment) {
    if (a.placement == Placement::kRight || a.placement == Placement::kInterchanged ||
        a.placement == Placement::kOption) {
      ++chronology.placed;
    }
  }
  // Of two events swapped, one is in its order.
  for (const ChronologyError& error : chronology.errors) {
    if (error.placement == Placement::kSwapped) ++chronology.placed;
  }
  if (right_answer) chronology.placed = key_events.size();

  // 4. The sentences.
  if (chronology.pupil_events == 0 && chronology.key_events > 0) {
    chronology.sentences.push_back(
        {Tr("La liste ne contient aucun événement\u00a0: la coupe est restée celle de départ."),
         {}});
  } else {
    chronology.sentences = Sentences(chronology.errors);
  }
  if (chronology.pupil_events != chronology.key_events) {
    chronology.sentences.push_back(
        {Filled(Tr("La liste compte %1, le corrigé %2."),
                {Events(chronology.pupil_events), std::to_string(chronology.key_events)}),
         {}});
  }
  if (chronology.errors.empty()) {
    chronology.sentences.push_back(
        {chronology.same_section
             ? Tr("Tous les événements sont à leur place\u00a0: la coupe est celle du modèle.")
             : Tr("Les événements sont à leur place, mais la coupe diffère du modèle."),
         {}});
  }
  return chronology;
}

}  // namespace terravel
