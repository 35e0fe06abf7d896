// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include <array>
#include <cstddef>
#include <vector>

#include "platform/translation.h"

namespace terravel {
namespace {

using enum CommandId;
using enum Place;

// Fixed tables of the window's commands and menus, with the lookups that read them. A row of
// kCommands is found by position, since its index equals the value of its CommandId, so Info goes
// straight to it while CommandNamed compares names from the top. The same row order decides how
// items follow one another in a menu: MenuItems walks the table from first to last and gathers the
// rows that belong to the menu asked for. Captions leave here as the French marked text, and
// translating them is the caller's step. Nothing changes at run time, so the spans, references and
// string pointers handed out stay valid for the whole run.
constexpr std::array kCommands = {
    CommandInfo{kSedim,
                "Sedim",
                Translatable("Sédimentation"),
                kButton,
                "",
                false,
                false,
                {kEvenements1, "Sedimentation1", Translatable("&Sédimentation")}},
    CommandInfo{kPlissa,
                "Plissa",
                Translatable("Compression"),
                kButton,
                "",
                false,
                false,
                {kEvenements1, "Compression1", Translatable("&Compression")}},
    CommandInfo{kCasse,
                "Casse",
                Translatable("Distension"),
                kButton,
                "",
                false,
                false,
                {kEvenements1, "Distension1", Translatable("&Distension")}},
    CommandInfo{kNivele,
                "Nivele",
                Translatable("Erosion"),
                kButton,
                "",
                false,
                false,
                {kEvenements1, "Erosion1", Translatable("&Erosion")}},
    CommandInfo{kGranite,
                "Granite",
                Translatable("Pluton granitique"),
                kButton,
                "",
                false,
                false,
                {kEvenements1, "Plutongranitique1", Translatable("&Pluton granitique")}},
    CommandInfo{kAnnuler, "Annuler", Translatable("Annuler"), kButton, "", false, false},
    CommandInfo{kEfface, "Efface", Translatable("Retour début"), kButton, "", false, false},
    CommandInfo{kCharger1, "Charger1", Translatable("&Charger"), kFichier1, "", false, false},
    CommandInfo{kSauver1, "Sauver1", Translatable("&Sauver sous ..."), kFichier1, "", false, false},
    CommandInfo{kExporterImage1, "ExporterImage1", Translatable("&Exporter image"), kFichier1, "",
                false, false},
    CommandInfo{kImportermodle1, "Importermodle1", Translatable("&Importer modèle"), kFichier1, "",
                false, false},
    CommandInfo{kQuitter1, "Quitter1", Translatable("&Quitter"), kFichier1, "Alt+F4", true, false},
    CommandInfo{kStandard1, "Standard1", Translatable("&Standard"), kOptions1, "", false, true},
    CommandInfo{kDialogue1, "Dialogue1", Translatable("&Dialogue"), kOptions1, "", false, true},
    // Written in both languages, so that either finds it.
    CommandInfo{kLangue1, "Langue1", "&Langue / Language", kOptions1, "", false, false},
    CommandInfo{kNouvelexercice1, "Nouvelexercice1", Translatable("&Nouvel exercice..."),
                kExercice1, "", false, false},
    CommandInfo{kCompareraumodle1, "Compareraumodle1", Translatable("&Comparer au modèle"),
                kExercice1, "", false, false},
    CommandInfo{kVoirlasolution1, "Voirlasolution1", Translatable("&Voir la solution"), kExercice1,
                "", false, false},
    // F1 as in every desktop program; the item shows no short-cut of its own.
    CommandInfo{kAide1, "Aide1", Translatable("&Aide"), kN1, "F1", false, false},
    CommandInfo{kApropos1, "Apropos1", Translatable("A &propos..."), kN1, "", false, false},
    // The events without a button.
    CommandInfo{kFailleInverse1, "FailleInverse1", Translatable("Faille &inverse"), kEvenements1,
                "", false, false},
    CommandInfo{kBasculement1, "Basculement1", Translatable("&Basculement"), kEvenements1, "",
                false, false},
    CommandInfo{kFilon, "Filon1", Translatable("&Filon"), kEvenements1, "", false, false},
};

// Evaluated while compiling, so a row out of place stops the build instead of making Info return
// another command. With kCasse, whose value is 2, the row at index 2 has to be the one holding
// kCasse.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (static_cast<std::size_t>(kCommands[i].id) != i) return false;
  }
  return true;
}
// Both halves are needed: a table that lacks its last row is still in order, yet
// Info(CommandId::kFilon) would then read index 22 of an array of 22. The count comes from kFilon,
// which therefore has to stay the last enumerator; a new command takes its row at the same
// position as its enumerator.
static_assert(InIdOrder() && kCommands.size() == kCommandCount,
              "the table is indexed by CommandId");

// Captions are French, as Translatable marks them; Tr gives them in the language of the run.
// The help menu's title is "?" as on the desktop; the page and the keyboard open it with "&?".
constexpr std::array kMenus = {
    MenuInfo{kFichier1, "Fichier1", Translatable("&Fichier"), ""},
    MenuInfo{kEvenements1, "Evenements1", Translatable("É&vénements"), ""},
    MenuInfo{kOptions1, "Options1", Translatable("&Options"), ""},
    MenuInfo{kExercice1, "Exercice1", Translatable("&Exercice"), ""},
    MenuInfo{kN1, "N1", "&?", Translatable("Aide")},
};

}  // namespace

std::span<const CommandInfo> Commands() {
  return kCommands;
}

// No range check: `id` must be one of the enumerators. A number from elsewhere has to be checked
// against kCommandCount before it is cast to CommandId.
const CommandInfo& Info(CommandId id) {
  return kCommands[static_cast<std::size_t>(id)];
}

// Compares the text exactly, case included, and looks at the command's own name, not at the one in
// `also`: "Sedim" gives kSedim, whereas "Sedimentation1" gives nullopt, as an unknown or empty
// name does.
std::optional<CommandId> CommandNamed(std::string_view name) {
  for (const CommandInfo& command : kCommands) {
    if (name == command.name) return command.id;
  }
  return std::nullopt;
}

std::span<const MenuInfo> Menus() {
  return kMenus;
}

// For kEvenements1, the first five rows come in through `also` and the last three through `place`,
// so the list runs from "Sedimentation1" to "Filon1".
std::vector<MenuItem> MenuItems(Place menu) {
  std::vector<MenuItem> items;
  for (const CommandInfo& command : kCommands) {
    // kButton is no menu, and it is also what `also.menu` holds by default; without the second
    // test, asking for kButton would list the buttons as items. It gives an empty list instead.
    if (command.place == menu && menu != kButton) {
      items.push_back({command.id, command.name, command.caption});
    } else if (command.also.menu == menu && menu != kButton) {
      // The item keeps the button's id, so both run the same command, but it takes the menu's own
      // element name: two elements of the page cannot share an id.
      items.push_back({command.id, command.also.name, command.also.caption});
    }
  }
  return items;
}

}  // namespace terravel
