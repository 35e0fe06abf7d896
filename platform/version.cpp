// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/version.h"

#include "platform/translation.h"

namespace terravel {

const char kProgramVersion[] = TERRAVEL_VERSION;

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += ' ';
  text += kProgramVersion;
  // The usual notice of GNU programs; the spaces before the colons do not break.
  text += '\n';
  text +=
      Tr("Copyright © 2026 Équipe Terravel\n"
         "Licence GPLv3+ : GNU GPL version 3 ou ultérieure <https://gnu.org/licenses/gpl.html>.\n"
         "Ceci est un logiciel libre : vous êtes libre de le modifier et de le redistribuer.\n"
         "Il n'y a AUCUNE GARANTIE, dans les limites permises par la loi.\n");
  return text;
}

}  // namespace terravel
