// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace terravel {

// The four file dialogs of the program.
enum class FileDialogId { kOpenDialog1, kSaveDialog2, kSaveDialog1, kOpenDialog2 };

// What a file dialog shows. Texts are UTF-8.
struct FileDialogSetup {
  bool save;
  // French, to be translated where they are shown.
  const char* title;
  const char* filter;  // "description|pattern"
  const char* default_extension;
  const char* initial_name;  // empty: none
};
const FileDialogSetup& DialogSetup(FileDialogId id);

// Whether the extension of `name` is other than `default_extension`, letter case aside: what
// an open dialog reports beside the chosen name.
bool ExtensionDiffers(const std::filesystem::path& name, const std::string& default_extension);

// What an accepted file dialog returns.
struct FileChoice {
  std::filesystem::path name;
  bool extension_differs = false;  // open dialogs: the extension is not the default one
  bool read_only = false;          // open dialogs: opening read-only was asked for
};

// Everything the commands need from outside the model, named after the steps of the command
// protocol and the services of the windows. The Qt shell implements it; tests record it.
// Texts are UTF-8.
class Outside {
 public:
  virtual ~Outside() = default;

  virtual void BusyCursor() = 0;
  virtual void NormalCursor() = 0;
  virtual void StopSound() = 0;
  // Never fails towards its caller.
  virtual void PlayWave(const std::string& name) = 0;

  // True when the Options menu has "Dialogue" checked.
  virtual bool DialogueMode() = 0;
  // The options dialog, shown modally: the amplitude choice (0, 1 or 2) ...
  virtual int DemandeAmplitude() = 0;
  // ... or the position choice (0 or 1).
  virtual int DemandePosition() = 0;
  // Whether « avec auréole » was ticked when the position's dialog last closed.
  virtual bool AvecAureole() = 0;
  // The dyke's dialog: its place (0 à gauche, 1 centré, 2 à droite) ...
  virtual int DemandePlaceFilon() = 0;
  // ... and whether « Filon large » was ticked when it last closed.
  virtual bool FilonLarge() = 0;

  // Message boxes with a single OK button: caption "Erreur" with the error icon, caption
  // "Information" with the information icon, and the program's name with no icon.
  virtual void ErrorBox(const std::string& text) = 0;
  virtual void InformationBox(const std::string& text) = 0;
  virtual void PlainBox(const std::string& text) = 0;

  // Shows a file dialog modally; nothing when the user cancels.
  virtual std::optional<FileChoice> ExecuteDialog(FileDialogId id) = 0;

  // Asks the application to end once its message loop runs again.
  virtual void Terminate() = 0;
};

}  // namespace terravel
