// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/data_files.h"

#include <string>

#include "assets/help.h"
#include "assets/icon.h"
#include "assets/sounds.h"
#include "assets/textures.h"
#include "files/own_files.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/png.h"
#include "platform/translation.h"

namespace terravel {

namespace {

// The help in `language`, whatever the language of the run.
std::string HelpIn(Language language) {
  // The language is a setting of the whole run, and MakeHelpHtml takes no argument for it, so the
  // current one is kept here to be put back.
  const Language run = CurrentLanguage();
  SetLanguage(language);
  // Must come between the two SetLanguage calls, as the translation happens while the text is
  // built.
  std::string help = MakeHelpHtml();
  SetLanguage(run);
  return help;
}

}  // namespace

// Builds both helps whatever language the user has chosen, so the files come out the same in a
// French or an English run.
std::vector<DataFile> MakeDataFiles() {
  const std::string help = HelpIn(Language::kFrench);
  const std::string english_help = HelpIn(Language::kEnglish);
  std::vector<DataFile> files;
  files.push_back({"Couche1.bmp", EncodeBmp(MakeCouche1())});
  files.push_back({"Couche2.bmp", EncodeBmp(MakeCouche2())});
  files.push_back({"Couche3.bmp", EncodeBmp(MakeCouche3())});
  files.push_back({"Granit.bmp", EncodeBmp(MakeGranit())});
  files.push_back({"Granit0.bmp", EncodeBmp(MakeGranit0())});
  files.push_back({"Filon.bmp", EncodeBmp(MakeFilon())});
  files.push_back({"Corneenne.bmp", EncodeBmp(MakeCorneenne())});
  // The sound makers return bytes ready for the file, so they need no encoder as the pictures do.
  files.push_back({"Sedime.Wav", MakeSedimeWav()});
  files.push_back({"Plisse.Wav", MakePlisseWav()});
  files.push_back({"Casse.Wav", MakeCasseWav()});
  files.push_back({"Erode.Wav", MakeErodeWav()});
  files.push_back({"Granite.Wav", MakeGraniteWav()});
  // Copies the UTF-8 text byte for byte, with no terminating zero.
  files.push_back({"GEOLOGIE.HLP", std::vector<std::uint8_t>(help.begin(), help.end())});
  files.push_back(
      {kEnglishHelpName, std::vector<std::uint8_t>(english_help.begin(), english_help.end())});
  // The desktop's icons, drawn for each size, and the scalable one; the window takes those of 32
  // and 128 pixels.
  for (int size : kThemeIconSizes) {
    // A size of 32 gives terravel-32.png.
    files.push_back({"terravel-" + std::to_string(size) + ".png", EncodePng(MakeIcon(size))});
  }
  const std::string svg = MakeIconSvg();
  files.push_back({"terravel.svg", std::vector<std::uint8_t>(svg.begin(), svg.end())});
  return files;
}

// Everything is made in memory before the first write, so a failure while making leaves the folder
// untouched; a failed write leaves the files before it in place.
void WriteDataFiles(const std::filesystem::path& folder) {
  for (const DataFile& file : MakeDataFiles()) WriteFileReplacing(folder / file.name, file.bytes);
}

}  // namespace terravel
