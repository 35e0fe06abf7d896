#pragma once

#include "section/outside.h"
#include "section/section.h"

namespace terravel {

constexpr char kImportFailed[] = "Impossible de charger le fichier";

// "Exporter image": the working picture written as a BMP file chosen in `SaveDialog1`. A write
// that fails throws Error and leaves the chosen file as it was. One of the program's own files
// is refused with an error box, and nothing is written.
void ExporterImage1Click(Section& section, Outside& outside);

// "Importer modèle": a BMP file chosen in `OpenDialog2` becomes the model, decoded in full here
// so that a file the view could not draw is refused at once. Every failure shows the error box
// and keeps the previous model.
void Importermodle1Click(Section& section, Outside& outside);

}  // namespace terravel
