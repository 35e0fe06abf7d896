// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/picture_files.h"

#include <optional>

#include "files/own_files.h"
#include "platform/ascii.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/png.h"

namespace terravel {

void ExporterImage1Click(Section& section, Outside& outside) {
  // 1. Save dialog.
  const std::optional<FileChoice> choice = outside.ExecuteDialog(FileDialogId::kSaveDialog1);
  if (!choice) return;
  // 2. Never over one of the program's own files, which the next reset or undo would read.
  if (RefusesOwnFile(section, outside, choice->name)) return;
  // 3. Write.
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
    outside.ErrorBox(Tr(kImportFailed));
  }
}

std::vector<std::uint8_t> EncodePictureFile(const std::filesystem::path& path,
                                            const Bitmap& picture) {
  return SameIgnoringCase(path.extension().string(), ".png") ? EncodePng(picture)
                                                             : EncodeBmp(picture);
}

void WritePictureFile(const std::filesystem::path& path, const Bitmap& picture) {
  WriteFileReplacing(path, EncodePictureFile(path, picture));
}

}  // namespace terravel
