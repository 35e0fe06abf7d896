#include "files/picture_files.h"

#include <optional>

#include "platform/bmp.h"
#include "platform/error.h"

namespace terravel {

void ExporterImage1Click(Section& section, Outside& outside) {
  // 1. Save dialog.
  const std::optional<FileChoice> choice = outside.ExecuteDialog(FileDialogId::kSaveDialog1);
  if (!choice) return;
  // 2. Write.
  WriteBmpFile(choice->name, section.Observe.Picture());
}

void Importermodle1Click(Section& section, Outside& outside) {
  // 1. Open dialog.
  const std::optional<FileChoice> choice = outside.ExecuteDialog(FileDialogId::kOpenDialog2);
  if (!choice) return;
  // 2. Read and decode.
  try {
    section.Modele = ReadBmpFile(choice->name);
  } catch (const Error&) {
    // 3. The error box.
    outside.ErrorBox(kImportFailed);
  }
}

}  // namespace terravel
