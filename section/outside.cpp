// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/outside.h"

#include "platform/ascii.h"
#include "platform/translation.h"

namespace terravel {

// Maps each dialog identifier to a fixed setup, built on first use and kept until the program
// ends, so the returned reference stays valid; a second function compares a chosen name's
// extension with such a setup's default.
const FileDialogSetup& DialogSetup(FileDialogId id) {
  static const FileDialogSetup kOpenList{
      false, Translatable("Chargement d'une liste d'évennements géologiques"),
      Translatable("Géologie|*.lst"), "lst", ""};
  static const FileDialogSetup kSaveList{
      true, Translatable("Sauvegarde de la liste des évennements géologiques"),
      Translatable("Geologie|*.lst"), "lst", "Defaut.lst"};
  static const FileDialogSetup kExport{true, Translatable("Exporter l'image"),
                                       Translatable("Image|*.bmp"), "bmp", "defaut.bmp"};
  static const FileDialogSetup kImport{false, Translatable("Chargement d'un modèle"),
                                       Translatable("Images|*.bmp"), "bmp", ""};
  switch (id) {
    case FileDialogId::kOpenDialog1:
      return kOpenList;
    case FileDialogId::kSaveDialog2:
      return kSaveList;
    case FileDialogId::kSaveDialog1:
      return kExport;
    case FileDialogId::kOpenDialog2:
      // Leaves the switch for the return below it, so a value outside the enumeration also gets
      // the import setup.
      break;
  }
  return kImport;
}

bool ExtensionDiffers(const std::filesystem::path& name, const std::string& default_extension) {
  std::string extension = name.extension().string();
  // The path's extension keeps its dot while the default has none: "a.LST" gives ".LST", then
  // "LST", which matches "lst". A name without extension stays empty and so differs from "lst".
  if (!extension.empty()) extension.erase(0, 1);
  return !SameIgnoringCase(extension, default_extension);
}

}  // namespace terravel
