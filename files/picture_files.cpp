#include "files/picture_files.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/png.h"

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

void WritePictureFile(const std::filesystem::path& path, const Bitmap& picture) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") {
    WritePngFile(path, picture);
  } else {
    WriteBmpFile(path, picture);
  }
}

}  // namespace terravel
