// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include <array>
#include <cstddef>

#include "platform/translation.h"

namespace terravel {
namespace {

using enum CommandId;
using enum Place;

constexpr std::array kCommands = {
    CommandInfo{kSedim, "Sedim", Translatable("Sédimentation"), kButton, "", false, false},
    CommandInfo{kPlissa, "Plissa", Translatable("Compression"), kButton, "", false, false},
    CommandInfo{kCasse, "Casse", Translatable("Distension"), kButton, "", false, false},
    CommandInfo{kNivele, "Nivele", Translatable("Erosion"), kButton, "", false, false},
    CommandInfo{kGranite, "Granite", Translatable("Pluton granitique"), kButton, "", false, false},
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
};

constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (static_cast<std::size_t>(kCommands[i].id) != i) return false;
  }
  return true;
}
static_assert(InIdOrder() && kCommands.size() == kCommandCount,
              "the table is indexed by CommandId");

// The help menu's title is "?" as on the desktop; the page and the keyboard open it with "&?".
constexpr std::array kMenus = {
    MenuInfo{kFichier1, "Fichier1", Translatable("&Fichier"), ""},
    MenuInfo{kOptions1, "Options1", Translatable("&Options"), ""},
    MenuInfo{kExercice1, "Exercice1", Translatable("&Exercice"), ""},
    MenuInfo{kN1, "N1", "&?", Translatable("Aide")},
};

}  // namespace

std::span<const CommandInfo> Commands() {
  return kCommands;
}

const CommandInfo& Info(CommandId id) {
  return kCommands[static_cast<std::size_t>(id)];
}

std::optional<CommandId> CommandNamed(std::string_view name) {
  for (const CommandInfo& command : kCommands) {
    if (name == command.name) return command.id;
  }
  return std::nullopt;
}

std::span<const MenuInfo> Menus() {
  return kMenus;
}

}  // namespace terravel
