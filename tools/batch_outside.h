// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/translation.h"
#include "section/outside.h"

namespace terravel {

// What the batch tool's diagnostics start with.
// French, to be translated where it is written.
constexpr const char* kToolPrefix = Translatable("terravel-lot\u00a0: ");

// The outside world of the batch tool: no window, cursor, sound or question. A message box
// becomes one line on the error stream; the end that a failed reset asks for is recorded, so
// that the tool stops there as the program would.
class BatchOutside final : public Outside {
 public:
  explicit BatchOutside(std::ostream& err) : err_(err) {}

  bool TerminateAsked() const { return terminate_asked_; }

  void BusyCursor() override {}
  void NormalCursor() override {}
  void StopSound() override {}
  void PlayWave(const std::string&) override {}
  // The commands that ask questions are never run here; in Standard mode they would not ask.
  bool DialogueMode() override { return false; }
  int DemandeAmplitude() override { return 1; }
  int DemandePosition() override { return 1; }
  bool AvecAureole() override { return false; }
  int DemandePlaceFilon() override { return 2; }
  bool FilonLarge() override { return false; }
  void ErrorBox(const std::string& text) override { Show(text); }
  void InformationBox(const std::string& text) override { Show(text); }
  void PlainBox(const std::string& text) override { Show(text); }
  // The user names the files on the command line.
  std::optional<FileChoice> ExecuteDialog(FileDialogId) override { return std::nullopt; }
  void Terminate() override { terminate_asked_ = true; }

 private:
  void Show(const std::string& text) { err_ << Tr(kToolPrefix) << text << '\n'; }

  std::ostream& err_;
  bool terminate_asked_ = false;
};

}  // namespace terravel
