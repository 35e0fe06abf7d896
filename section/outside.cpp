#include "section/outside.h"

namespace terravel {

const FileDialogSetup& DialogSetup(FileDialogId id) {
  static const FileDialogSetup kOpenList{false, "Chargement d'une liste d'évennements géologiques",
                                         "Géologie|*.lst", "lst", ""};
  static const FileDialogSetup kSaveList{true, "Sauvegarde de la liste des évennements géologiques",
                                         "Geologie|*.lst", "lst", "Defaut.lst"};
  static const FileDialogSetup kExport{true, "Exporter l'image", "Image|*.bmp", "bmp",
                                       "defaut.bmp"};
  static const FileDialogSetup kImport{false, "Chargement d'un modèle", "Images|*.bmp", "bmp", ""};
  switch (id) {
    case FileDialogId::kOpenDialog1:
      return kOpenList;
    case FileDialogId::kSaveDialog2:
      return kSaveList;
    case FileDialogId::kSaveDialog1:
      return kExport;
    case FileDialogId::kOpenDialog2:
      break;
  }
  return kImport;
}

bool ExtensionDiffers(const std::filesystem::path& name, const std::string& default_extension) {
  std::string extension = name.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  if (extension.size() != default_extension.size()) return true;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(extension[i]) != lower(default_extension[i])) return true;
  }
  return false;
}

}  // namespace terravel
