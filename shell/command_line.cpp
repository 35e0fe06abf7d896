// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include "platform/translation.h"

#include <string>
#include <utility>

namespace terravel {

// Turns the words after the program name into a CommandLine, and holds two French texts marked for
// translation, which are translated only when printed. The words are read once, left to right.
// Help and version end the reading at once, while a mistake is noted and the reading goes on,
// since a later word may still ask for either.
const char* const kProgramHelp = Translatable(
    R"(Usage : terravel [FICHIER.lst]

Terravel : construire une coupe géologique en appliquant des événements
(sédimentation, compression, distension, érosion, pluton granitique).

Avec FICHIER.lst, la liste d'événements est chargée au démarrage, comme par
« Fichier > Charger » : la coupe repart du début et la liste est rejouée.

  --help      affiche cette aide et quitte
  --version   affiche la version et la licence, et quitte
  --          termine les options, pour une liste dont le nom commence par « - »

Terravel a besoin d'un affichage graphique (X11 ou Wayland). Sans écran,
l'outil terravel-lot rejoue, compare et prépare des coupes.
)");

const char* const kNoDisplay = Translatable(
    "terravel : Terravel a besoin d'un affichage graphique, et aucun n'a pu être ouvert.\n"
    "Lancez-le dans une session graphique (X11 ou Wayland) ; sans écran, utilisez terravel-lot.\n");

CommandLine ParseCommandLine(std::span<const std::string> args) {
  CommandLine line;
  // Keeps the first mistake: once the action is kMistake, later calls change nothing.
  auto refuse = [&line](std::string why) {
    if (line.action == CommandLine::Action::kRun) {
      line.action = CommandLine::Action::kMistake;
      line.mistake = std::move(why);
    }
  };
  bool options_ended = false;
  for (const std::string& arg : args) {
    // A fresh result drops any mistake or list met before: `--bad --help` gives the help. After
    // `--`, `--help` is a list name.
    if (!options_ended && (arg == "--help" || arg == "-h"))
      return {.action = CommandLine::Action::kHelp, .list = {}, .mistake = {}};
    if (!options_ended && arg == "--version")
      return {.action = CommandLine::Action::kVersion, .list = {}, .mistake = {}};
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && arg.starts_with('-')) {
      // A lone `-` is refused here too, unless `--` came before it.
      refuse(Filled(Tr("option inconnue\u00a0: %1"), {arg}));
    } else if (line.list) {
      refuse(Tr("une seule liste d'événements à la fois"));
    } else {
      line.list = arg;
    }
  }
  return line;
}

}  // namespace terravel
