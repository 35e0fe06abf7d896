// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/bitmap.h"
#include "platform/translation.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

constexpr const char* kImportFailed = Translatable("Impossible de charger le fichier");

// "Exporter image": the working picture written as a BMP file chosen in `SaveDialog1`. A write
// that fails throws Error and leaves the chosen file as it was. One of the program's own files
// is refused with an error box, and nothing is written.
void ExporterImage1Click(Section& section, Outside& outside);

// "Importer modèle": a BMP file chosen in `OpenDialog2` becomes the model, decoded in full here
// so that a file the view could not draw is refused at once. Every failure shows the error box
// and keeps the previous model.
void Importermodle1Click(Section& section, Outside& outside);

// The batch tool's pictures: PNG when the name ends in ".png", in any letter case, BMP
// otherwise. Throws Error, in French; a failed write leaves the file as it was.
void WritePictureFile(const std::filesystem::path& path, const Bitmap& picture);
// The bytes of that file.
std::vector<std::uint8_t> EncodePictureFile(const std::filesystem::path& path,
                                            const Bitmap& picture);

}  // namespace terravel
