// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/exercise_link.h"

#include <charconv>
#include <limits>

#include "platform/translation.h"

namespace terravel {
namespace {

constexpr std::string_view kKey = "exercice=";
// The bytes of a fragment that a message quotes at most: the rest of a long one says nothing.
constexpr std::size_t kQuoted = 40;

std::string Quoted(std::string_view text) {
  // Appended, not added up: GCC 12 sees a false overlap in "literal" + std::string&&.
  std::string quoted;
  if (text.size() <= kQuoted) {
    quoted += text;
  } else {
    // Cut between two characters of UTF-8, never inside one.
    std::size_t end = kQuoted;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    quoted += text.substr(0, end);
    quoted += "…";
  }
  return Filled(Tr("«\u00a0%1\u00a0»"), {quoted});
}

std::string Refused(std::string_view fragment, const std::string& reason) {
  std::string link = "#";
  link += fragment;
  return Filled(Tr("Ce lien ne désigne aucun exercice (%1)\u00a0: %2 Un lien d'exercice finit par "
                   "#exercice=niveau-numéro, par exemple #exercice=moyen-42. La page s'ouvre sans "
                   "exercice."),
                {Quoted(link), reason});
}

}  // namespace

std::optional<std::uint32_t> ReadSeed(std::string_view digits) {
  std::uint32_t seed = 0;
  const char* const last = digits.data() + digits.size();
  const auto [end, status] = std::from_chars(digits.data(), last, seed);
  // Digits only: from_chars takes no sign or space, but a number too large is refused too.
  if (digits.empty() || status != std::errc() || end != last) return std::nullopt;
  return seed;
}

std::string ExerciseFragment(Level level, std::uint32_t seed) {
  return std::string(kKey) + LevelName(level) + "-" + std::to_string(seed);
}

LinkRequest ReadExerciseFragment(std::string_view fragment) {
  if (fragment.empty()) return {};
  if (!fragment.starts_with(kKey)) {
    return {std::nullopt, Refused(fragment, Tr("il ne commence pas par «\u00a0exercice=\u00a0»."))};
  }
  const std::string_view value = fragment.substr(kKey.size());
  const std::size_t dash = value.rfind('-');
  const std::string_view level_name = value.substr(0, dash);
  const std::optional<Level> level = ParseLevel(level_name);
  if (!level) {
    return {std::nullopt, Refused(fragment, Filled(Tr("le niveau %1 n'existe pas (%2)."),
                                                   {Quoted(level_name), LevelNames()}))};
  }
  if (dash == std::string_view::npos || dash + 1 == value.size()) {
    return {std::nullopt, Refused(fragment, Tr("le numéro de l'exercice manque."))};
  }
  const std::string_view number = value.substr(dash + 1);
  const std::optional<std::uint32_t> seed = ReadSeed(number);
  if (!seed) {
    return {std::nullopt,
            Refused(fragment, Filled(Tr("le numéro %1 n'est pas un nombre entier de 0 à %2."),
                                     {Quoted(number),
                                      std::to_string(std::numeric_limits<std::uint32_t>::max())}))};
  }
  return {ExerciseLink{*level, *seed}, {}};
}

}  // namespace terravel
