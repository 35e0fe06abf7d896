// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/window_outside.h"
#include "shell/sound_cue.h"

class QCompleter;
class QFileDialog;
class QLineEdit;
class QWidget;

namespace terravel {

class TGEOLOGIE;
class TGeologie1;

// The outside world of the commands, on Qt: the application-wide cursor, the media player, the
// options dialog, the message boxes, the file dialogs and the other windows of the main window.
class QtOutside : public WindowOutside {
 public:
  // `owner` is the main window; `dialogue_mode` tells whether the Options menu has "Dialogue"
  // checked; sounds are looked up in `folder`.
  QtOutside(TGEOLOGIE& owner, std::function<bool()> dialogue_mode, std::filesystem::path folder);
  ~QtOutside() override;

  void SetOptionsDialog(TGeologie1& dialog) { options_ = &dialog; }
  // The options dialog's texts in the language of the run.
  void RetranslateOptions();

  void BusyCursor() override;
  void NormalCursor() override;
  void StopSound() override;
  void PlayWave(const std::string& name) override;
  bool DialogueMode() override;
  int DemandeAmplitude() override;
  int DemandePosition() override;
  bool AvecAureole() override;
  int DemandePlaceFilon() override;
  bool FilonLarge() override;
  void ErrorBox(const std::string& text) override;
  void InformationBox(const std::string& text) override;
  void PlainBox(const std::string& text) override;
  std::optional<FileChoice> ExecuteDialog(FileDialogId id) override;
  void Terminate() override;
  void ShowStateSoFar() override;
  std::optional<int> DemandeNiveau() override;
  bool Question(const std::string& caption, const std::string& text) override;
  void ShowSolution(const std::string& html) override;
  void ShowComparison() override;
  void ShowHelp() override;
  void LanguageChanged() override;
  void ShowAbout() override;
  void CloseWindow() override;

 private:
  // Each dialog is made at its first use and kept, with the full name last chosen in it.
  struct FileDialog {
    std::unique_ptr<QFileDialog> dialog;
    QString last_name;
    // The dialog's file name field and its completion, both belonging to the dialog.
    QLineEdit* name = nullptr;
    QCompleter* completion = nullptr;
  };

  TGEOLOGIE& owner_;
  std::function<bool()> dialogue_mode_;
  TGeologie1* options_ = nullptr;
  SoundCue sound_;
  bool busy_ = false;
  std::array<FileDialog, 4> file_dialogs_;
  // The folder of the last file chosen in any of them.
  QString last_folder_;
};

}  // namespace terravel
