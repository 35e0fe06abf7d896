// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/window_outside.h"

namespace terravel {

// The outside world of the commands in the browser. The page's dialogs and message boxes are
// asynchronous; the calls that show them wait for their answer (the build runs the program
// under Asyncify), so the commands keep their synchronous steps.
class WebOutside final : public WindowOutside {
 public:
  // `dialogue_mode` tells whether the Options menu has "Dialogue" checked.
  explicit WebOutside(std::function<bool()> dialogue_mode)
      : dialogue_mode_(std::move(dialogue_mode)) {}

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
  void ExerciseDrawn(const Exercise& exercise, const std::string& message) override;
  bool Question(const std::string& caption, const std::string& text) override;
  void ShowSolution(const std::string& html) override;
  void ShowComparison() override;
  void ShowHelp() override;
  void LanguageChanged() override;
  void ShowAbout() override;
  void CloseWindow() override;

  // A save dialog names a file in the page's own folder of downloads; once the command has
  // written it, it is offered to the user as a download and removed. A command that failed
  // wrote nothing there, so nothing is offered.
  void OfferDownload();

 private:
  std::function<bool()> dialogue_mode_;
  bool busy_ = false;
  std::optional<std::string> download_;
};

}  // namespace terravel
