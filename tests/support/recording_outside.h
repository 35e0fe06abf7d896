// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "section/outside.h"

namespace terravel::testing {

// Records every call, in order, as one short line ("BusyCursor", "PlayWave Sedime.Wav",
// "ErrorBox <text>", "Dialog <id>"), and answers from what the test has set.
class RecordingOutside : public Outside {
 public:
  std::vector<std::string> calls;

  bool dialogue_mode = false;
  int amplitude_choice = 1;
  int position_choice = 1;
  bool avec_aureole = false;
  int filon_place_choice = 2;
  bool filon_large = false;
  // Answers of the file dialogs, taken in order; none left means the user cancels.
  std::deque<std::optional<FileChoice>> dialog_answers;

  void BusyCursor() override { calls.emplace_back("BusyCursor"); }
  void NormalCursor() override { calls.emplace_back("NormalCursor"); }
  void StopSound() override { calls.emplace_back("StopSound"); }
  void PlayWave(const std::string& name) override { calls.push_back("PlayWave " + name); }
  bool DialogueMode() override { return dialogue_mode; }
  int DemandeAmplitude() override {
    calls.emplace_back("DemandeAmplitude");
    return amplitude_choice;
  }
  int DemandePosition() override {
    calls.emplace_back("DemandePosition");
    return position_choice;
  }
  // What a dialog held when it closed, read as DialogueMode is, without a step of its own.
  bool AvecAureole() override { return avec_aureole; }
  int DemandePlaceFilon() override {
    calls.emplace_back("DemandePlaceFilon");
    return filon_place_choice;
  }
  bool FilonLarge() override { return filon_large; }
  void ErrorBox(const std::string& text) override { calls.push_back("ErrorBox " + text); }
  void InformationBox(const std::string& text) override {
    calls.push_back("InformationBox " + text);
  }
  void PlainBox(const std::string& text) override { calls.push_back("PlainBox " + text); }
  std::optional<FileChoice> ExecuteDialog(FileDialogId id) override {
    calls.push_back("Dialog " + std::to_string(static_cast<int>(id)));
    if (dialog_answers.empty()) return std::nullopt;
    std::optional<FileChoice> answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }
  void Terminate() override { calls.emplace_back("Terminate"); }
};

}  // namespace terravel::testing
