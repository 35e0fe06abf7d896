// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/file_io.h"
#include "platform/translation.h"
#include "section/outside.h"

namespace terravel {

constexpr int kSectionHeight = 369;

// French; translated where they are shown.
constexpr const char* kTexturesMissing =
    Translatable("Un ou plusieurs fichiers d'images sont absents");
constexpr const char* kUndoImpossible = Translatable("Retour impossible");
// The undo of a window whose snapshot another window of the same folder has written over.
constexpr const char* kSnapshotReplaced = Translatable(
    "Retour impossible\u00a0: l'instantané a été remplacé par une autre fenêtre de Terravel.");
// Written and read back under this one name, so that the undo always reads what the last
// snapshot wrote on a file system that tells letter cases apart.
constexpr char kSnapshotName[] = "Dernier.Bmp";

// The cross-section: the working picture with its drawing state, the seven textures, the
// imported model, the history, the undo availability and the three program-wide parameters.
// Data files are looked up by name in `Folder()`, the program's current folder.
class Section {
 public:
  explicit Section(std::filesystem::path folder = ".");

  // The working picture `Observe`, W x 369 after a reset. Invariants of the operations, which
  // the replay relies on: none changes the picture's size, each leaves the copy mode plain, and
  // none brings kInvalidColour, a read outside a bitmap, into the picture.
  Canvas Observe;
  // The textures, each at the size of its bitmap file.
  Bitmap ImSedim1, ImSedim2, ImSedim3, ImGranit, ImGranit0;
  // The dyke's dolerite and the aureole's hornfels.
  Bitmap ImFilon, ImCorneenne;
  // The imported model; empty until one is imported.
  Bitmap Modele;
  // The event labels, oldest first, as code page 1252 bytes.
  std::vector<std::string> history;
  // The enabled state of "Annuler".
  bool annuler_enabled = false;

  std::int16_t AmplitudePlissage = 30;
  std::int16_t AmplitudeCassure = 30;
  std::int16_t DecalageGranite = 0;

  const std::filesystem::path& Folder() const { return folder_; }

  // The reset: textures read again from disk, picture filled with background over the base
  // layer, undo disabled, history ["Sédimentation"]. Missing textures: the error box, then the
  // end of the application is asked for, and the reset goes on with what it has.
  void Debut(Outside& outside);
  // Which texture the last reset could not read and why, in French; empty when it read all.
  const std::string& TextureFailure() const { return texture_failure_; }

  // A section reset from the textures this one holds, in the same folder: the base layer, the
  // history ["Sédimentation"], undo disabled, no model. For a replay from memory: no file is read.
  Section ResetCopy() const;

  // The snapshot: the picture written to "Dernier.Bmp", then undo enabled. Throws Error when the
  // file cannot be written, leaving the undo state and the previous snapshot as they were.
  void SauveTempo();
  // The memory the snapshots and the undo use, taken now rather than by the first event: the
  // buffer the snapshots are encoded into and the copy of the picture the undo takes back, at the
  // picture's size. Writes no file, and changes neither the undo nor what the snapshots write;
  // for a front end with a moment to spare before the first event.
  void PrepareSnapshots();
  // Whether "Dernier.Bmp" holds the bytes of the last snapshot this section wrote, and not
  // those of another window working in the same folder. Throws Error when it cannot be read.
  bool SnapshotIsOwn() const;
  // The picture back as the last snapshot held it; for the undo, once SnapshotIsOwn.
  void TakeBackSnapshot() { std::swap(Observe.Picture(), snapshot_picture_); }

 private:
  // Steps 3 to 6 of the reset, from the textures held: the picture W x 369, its brush and pen,
  // all background, then the base layer on the bottom rows. Neither reads nor writes a file.
  void LayBaseLayer();

  std::filesystem::path folder_;
  std::string texture_failure_;
  // The file of the last snapshot written, none before the first, and its bytes, each snapshot
  // encoded into the buffer of the one before.
  std::filesystem::path snapshot_path_;
  std::vector<std::uint8_t> snapshot_bytes_;
  FileRewriter snapshot_file_;
  // The picture the last snapshot wrote, while the undo is enabled.
  Bitmap snapshot_picture_;
};

// "Retour début".
void EffaceClick(Section& section, Outside& outside);
// "Annuler": the one-level undo from the snapshot file; nothing while undo is disabled.
void AnnulerClick(Section& section, Outside& outside);

}  // namespace terravel
