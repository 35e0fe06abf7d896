// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// The user's texts in the language of the run. The source texts are the French ones, as the
// program has always shown them; po/ holds their translations, which the build turns into tables.
// No text is translated at run time by anything but these tables.
namespace terravel {

enum class Language : std::uint8_t { kFrench, kEnglish };

// French until the program chooses.
Language CurrentLanguage();
void SetLanguage(Language language);

// `french` (UTF-8) in the current language: its translation, or `french` itself when the
// language is French or the catalogue lacks it.
const char* Tr(const char* french);
// The same in `language`, whatever the language of the run.
const char* TrTo(Language language, const char* french);

// `one` or `many` as the number `n` asks in the language of the run, translated: French says
// "0 événement", English "0 events".
const char* TrPlural(const char* one, const char* many, std::size_t n);

// Marks a text of a table for the catalogue; the table's reader translates it with Tr.
constexpr const char* Translatable(const char* french) {
  return french;
}

// `pattern` with "%1" … "%9" replaced by `values`, so that a translation may put them in another
// order. "%%" is a "%".
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> values);

// What separates the units from the decimals of a number: ',' in French, '.' in English.
char DecimalSeparator();

// The language named by a locale or a language tag ("en_GB.UTF-8", "en-US", "fr"), when it has a
// catalogue (French, the source, always has one).
std::optional<Language> LanguageNamed(std::string_view name);

// The language of the environment, as gettext chooses: the first of LC_ALL, LC_MESSAGES and
// LANG that is set gives the locale; under "C" or "POSIX" the texts are the program's own
// (French); otherwise the first entry of LANGUAGE's list that has a catalogue, or else the
// locale's language; French when none has one.
Language LanguageOfEnvironment(std::string_view language, std::string_view lc_all,
                               std::string_view lc_messages, std::string_view lang);
Language LanguageOfProcess();

// The first language of `names`, most preferred first, separated by ':' (LANGUAGE) or ','
// (a browser's list), that has a catalogue.
std::optional<Language> FirstLanguageIn(std::string_view names);

// The language's code in HTML's lang attribute: "fr", "en".
const char* LanguageCode();

// The language's own name, as the choice of languages writes it: "Français", "English".
const char* LanguageName(Language language);

}  // namespace terravel
