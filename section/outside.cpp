#include "section/outside.h"

namespace terravel {

const FileDialogSpec& DialogSpec(FileDialogId id) {
  static const FileDialogSpec kOpenList{false, "Chargement d'une liste d'évennements géologiques",
                                        "Géologie|*.lst", "lst", ""};
  static const FileDialogSpec kSaveList{true, "Sauvegarde de la liste des évennements géologiques",
                                        "Geologie|*.lst", "lst", "Defaut.lst"};
  static const FileDialogSpec kExport{true, "Exporter l'image", "Image|*.bmp", "bmp",
                                      "defaut.bmp"};
  static const FileDialogSpec kImport{false, "Chargement d'un modèle", "Images|*.bmp", "bmp", ""};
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

}  // namespace terravel
