// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/translation.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>

#include "platform/ascii.h"

namespace terravel {
namespace {

// Looks up French source texts in sorted tables and works out which language a run should use. Tr
// and TrPlural read one language shared by the whole program, which SetLanguage changes;
// LanguageOfProcess only returns its answer and leaves that setting alone. The answer comes from
// the environment's variables through LanguageOfEnvironment, FirstLanguageIn and LanguageNamed,
// and is French when nothing matches.
struct CatalogueEntry {
  std::string_view french;
  const char* translation;
};

// The tables po/make_table.py makes from the catalogues: kEnglish, sorted by the French text,
// byte for byte.
#include "catalogues.inc"

Language current_language = Language::kFrench;

std::span<const CatalogueEntry> CatalogueOf(Language language) {
  // French has no table: the empty span makes TrTo fall through to the text it was given.
  if (language == Language::kEnglish) return kEnglish;
  return {};
}

}  // namespace

Language CurrentLanguage() {
  return current_language;
}

void SetLanguage(Language language) {
  current_language = language;
}

const char* Tr(const char* french) {
  return TrTo(current_language, french);
}

const char* TrTo(Language language, const char* french) {
  const std::span<const CatalogueEntry> catalogue = CatalogueOf(language);
  const std::string_view wanted = french;
  // A binary search, so the table must keep the byte order that string_view compares by. It stops
  // at the first entry not less than the text, which may be a different text, hence the equality
  // test after it.
  const auto found = std::lower_bound(
      catalogue.begin(), catalogue.end(), wanted,
      [](const CatalogueEntry& entry, std::string_view value) { return entry.french < value; });
  if (found != catalogue.end() && found->french == wanted) return found->translation;
  return french;
}

const char* TrPlural(const char* one, const char* many, std::size_t n) {
  const bool single = current_language == Language::kEnglish ? n == 1 : n <= 1;
  return Tr(single ? one : many);
}

std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == '%') {
        text += '%';
        ++i;
        continue;
      }
      // For '0' this wraps to a huge index, which the test below turns down. A number without a
      // value stays as written: with two values, "%3" is copied unchanged.
      const auto n = static_cast<std::size_t>(next - '1');
      if (next >= '1' && next <= '9' && n < values.size()) {
        text += *std::next(values.begin(), static_cast<std::ptrdiff_t>(n));
        ++i;
        continue;
      }
    }
    text += pattern[i];
  }
  return text;
}

char DecimalSeparator() {
  return current_language == Language::kEnglish ? '.' : ',';
}

std::optional<Language> LanguageNamed(std::string_view name) {
  const std::string_view code = name.substr(0, name.find_first_of("_-.@"));
  if (SameIgnoringCase(code, "fr")) return Language::kFrench;
  if (SameIgnoringCase(code, "en")) return Language::kEnglish;
  return std::nullopt;
}

std::optional<Language> FirstLanguageIn(std::string_view names) {
  while (!names.empty()) {
    // The last entry has no separator, so the search gives npos. Cutting it to the size keeps end
    // + 1 below from wrapping to 0, which would never shorten the list and so never end the loop.
    const std::size_t end = std::min(names.find_first_of(":,"), names.size());
    std::string_view name = names.substr(0, end);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    // A browser's list may weigh its entries: "en;q=0.8".
    name = name.substr(0, name.find(';'));
    if (const std::optional<Language> language = LanguageNamed(name)) return language;
    names.remove_prefix(std::min(end + 1, names.size()));
  }
  return std::nullopt;
}

Language LanguageOfEnvironment(std::string_view language, std::string_view lc_all,
                               std::string_view lc_messages, std::string_view lang) {
  const std::string_view locale = !lc_all.empty()        ? lc_all
                                  : !lc_messages.empty() ? lc_messages
                                                         : lang;
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  // With the codeset already cut, "C.UTF-8" counts as "C". This test comes before LANGUAGE is
  // looked at, so under such a locale its list has no say.
  if (base.empty() || base == "C" || base == "POSIX") return Language::kFrench;
  if (const std::optional<Language> listed = FirstLanguageIn(language)) return *listed;
  return LanguageNamed(locale).value_or(Language::kFrench);
}

Language LanguageOfProcess() {
  const auto variable = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
  return LanguageOfEnvironment(variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"),
                               variable("LANG"));
}

const char* LanguageCode() {
  return current_language == Language::kEnglish ? "en" : "fr";
}

const char* LanguageName(Language language) {
  return language == Language::kEnglish ? "English" : "Français";
}

}  // namespace terravel
