// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's long session: ten thousand commands drawn at random (the event buttons in both modes
// with every answer of the options dialog, undo, reset, saves and loads of lists, exports and
// imports, cancelled dialogs), through the real handlers on real files. After every step the
// history, the undo state and the picture agree: the picture is the one the replay builds from
// the history, every list saved loads back into the picture it was saved from, the model is the
// picture last exported; and at the end the heap holds no more than after the warm-up.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/event_commands.h"
#include "tests/support/fixtures.h"
#include "tests/support/heap_in_use.h"
#include "tests/support/recording_outside.h"

namespace terravel::long_session_test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testing::kEventCommands;
using testing::RecordingOutside;
using testing::TempFolder;

constexpr int kSteps = 10000;
constexpr int kWarmUpSteps = 1000;
// Narrow, to keep the session short: the operations at other widths are the fuzzer's and the
// other tests' business; here what matters is that the commands agree with each other.
constexpr int kWidth = 48;
// What the heap may hold beyond its size after the warm-up: the lengths of the histories held
// vary; a leak of a few dozen bytes a command would not fit.
constexpr std::size_t kHeapSlack = 128 * 1024;

constexpr int kSaveSlots = 4;

const std::string kSedim = kSedimentation;

std::string Suffix(bool dialogue, int choice) {
  if (!dialogue) return "";
  if (choice == 0) return kSuffixFaible;
  if (choice == 2) return kSuffixForte;
  return "";
}

// A list saved or written for the session, and what loading it must give.
struct List {
  Lines history;
  Bitmap picture;
};

class LongSession : public ::testing::Test {
 protected:
  LongSession() {
    testing::WriteTextures(folder_.Path(), kWidth, 80, 40, 20, 100);
    live_.Debut(outside_);
    replay_.Debut(outside_);
    reset_picture_ = live_.Observe.Picture();
    picture_ = reset_picture_;
  }

  fs::path Path(const std::string& name) const { return folder_.Path() / name; }

  // Lists a pupil might be given: events that cannot all happen, lines that name none, none.
  void WriteGivenLists() {
    const auto repeated = [](const std::string& line, int times) {
      std::string text;
      for (int i = 0; i < times; ++i) text += line;
      return text;
    };
    const std::pair<const char*, std::string> given[] = {
        {"donnee-inconnues.lst", kSedim + "\r\nErosion \r\ncompression\r\nGranite centre\r\n" +
                                     std::string(300, 'x') + "\r\nDistension\r\n"},
        {"donnee-pleine.lst", repeated(kSedim + "\n", 12) + "Compression forte\rErosion\r"},
        {"donnee-erodee.lst",
         kSedim + "\r\n" + repeated("Erosion\r\n", 5) + repeated("Granite centr\xE9\r\n", 2)},
        {"donnee-vide.lst", ""},
    };
    for (const auto& [name, text] : given) {
      WriteFileReplacing(Path(name), std::vector<std::uint8_t>(text.begin(), text.end()));
      lists_[name] = LoadedElsewhere(name);
    }
  }

  // What a fresh section makes of the list `name`.
  List LoadedElsewhere(const std::string& name) const {
    Section fresh(folder_.Path());
    RecordingOutside fresh_outside;
    fresh_outside.dialog_answers.push_back(FileChoice{Path(name), false, false});
    Charger1Click(fresh, fresh_outside);
    return {fresh.history, fresh.Observe.Picture()};
  }

  // `picture` after the replay of `label`, through the replay's own code.
  Bitmap Replayed(const Bitmap& picture, const std::string& label) {
    replay_.Observe.Picture() = picture;
    replay_.history = {kSedim, label};
    Rejouer(replay_);
    return replay_.Observe.Picture();
  }

  void EventCommand(int which) {
    const bool dialogue = rng_() % 2 == 0;
    const int choice = static_cast<int>(rng_() % 5) - 1;  // -1 and 3 answer nothing known
    outside_.dialogue_mode = dialogue;
    outside_.amplitude_choice = choice;
    outside_.position_choice = choice;
    std::string label;
    switch (which) {
      case 0:
        label = kSedim;
        break;
      case 1:
        label = kErosion;
        break;
      case 2:
        label = kCompression + Suffix(dialogue, choice);
        break;
      case 3:
        label = kDistension + Suffix(dialogue, choice);
        break;
      default:
        label = kGranite;
        if (dialogue && choice == 0 && live_.ImGranit.Width() / 2 != 0) label += kSuffixCentre;
        break;
    }
    step_ = std::string(kEventCommands[which].name) + (dialogue ? ", dialogue " : ", standard ") +
            std::to_string(choice);
    const Bitmap next = Replayed(picture_, label);
    kEventCommands[which].click(live_, outside_);
    if (live_.history.size() == history_.size()) {
      // Refused; the replay passes over it as well.
      ASSERT_TRUE(which == 0 || which == 1 || which == 4) << step_ << ": only a test refuses";
      ASSERT_TRUE(next == picture_) << step_ << ": the replay would apply it";
      return;
    }
    history_.push_back(label);
    before_last_ = picture_;
    picture_ = next;
    undo_enabled_ = true;
  }

  void Undo() {
    step_ = "undo";
    AnnulerClick(live_, outside_);
    history_.pop_back();
    picture_ = before_last_;
    undo_enabled_ = false;
  }

  void Reset() {
    step_ = "reset";
    EffaceClick(live_, outside_);
    history_ = {kSedim};
    picture_ = reset_picture_;
    undo_enabled_ = false;
  }

  void Save(const std::string& name, bool cancel) {
    step_ = "save " + name + (cancel ? ", cancelled" : "");
    std::optional<FileChoice> choice;
    if (!cancel) choice = FileChoice{Path(name), false, false};
    outside_.dialog_answers.push_back(choice);
    Sauver1Click(live_, outside_);
    if (cancel) return;
    ASSERT_EQ(ReadFile(Path(name), 1 << 20), EncodeLineList(history_)) << step_;
    lists_[name] = {history_, picture_};
    const List loaded = LoadedElsewhere(name);
    ASSERT_EQ(loaded.history, history_) << step_;
    ASSERT_TRUE(loaded.picture == picture_) << step_ << ": the list loads another picture";
  }

  void Load(bool cancel, bool other_extension) {
    auto it = lists_.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(rng_() % lists_.size()));
    step_ = "load " + it->first + (cancel ? ", cancelled" : "") +
            (other_extension ? ", another extension" : "");
    std::optional<FileChoice> choice;
    if (!cancel) choice = FileChoice{Path(it->first), other_extension, false};
    outside_.dialog_answers.push_back(choice);
    Charger1Click(live_, outside_);
    if (cancel || other_extension) return;
    history_ = it->second.history;
    picture_ = it->second.picture;
    undo_enabled_ = false;
  }

  void Export(bool cancel) {
    step_ = std::string("export") + (cancel ? ", cancelled" : "");
    std::optional<FileChoice> choice;
    if (!cancel) choice = FileChoice{Path("coupe.bmp"), false, false};
    outside_.dialog_answers.push_back(choice);
    ExporterImage1Click(live_, outside_);
    if (cancel) return;
    ASSERT_EQ(ReadFile(Path("coupe.bmp"), 1 << 20), EncodeBmp(picture_)) << step_;
    exported_ = picture_;
  }

  // The last export, or a list, which is no picture.
  void Import(bool a_list) {
    const char* name = a_list || !exported_ ? "donnee-pleine.lst" : "coupe.bmp";
    step_ = std::string("import ") + name;
    outside_.dialog_answers.push_back(FileChoice{Path(name), false, false});
    Importermodle1Click(live_, outside_);
    if (name == std::string("coupe.bmp")) {
      model_ = *exported_;
      return;
    }
    ASSERT_EQ(outside_.calls.back(), "ErrorBox " + std::string(kImportFailed)) << step_;
    outside_.calls.pop_back();
  }

  // One command a pupil might give next; undo only when its button is enabled.
  void Step() {
    const auto roll = rng_() % 100;
    if (roll < 74 || (roll < 88 && !undo_enabled_)) {
      EventCommand(static_cast<int>(roll % 5));
    } else if (roll < 88) {
      Undo();
    } else if (roll < 92) {
      Reset();
    } else if (roll < 95) {
      Save("liste" + std::to_string(rng_() % kSaveSlots) + ".lst", rng_() % 6 == 0);
    } else if (roll < 98) {
      Load(rng_() % 8 == 0, rng_() % 8 == 0);
    } else if (roll < 99) {
      Export(rng_() % 6 == 0);
    } else {
      Import(rng_() % 4 == 0);
    }
  }

  void Check() {
    ASSERT_FALSE(live_.history.empty()) << step_;
    ASSERT_EQ(live_.history, history_) << step_;
    ASSERT_EQ(live_.annuler_enabled, undo_enabled_) << step_;
    ASSERT_TRUE(live_.Observe.Picture() == picture_) << step_ << ": not the replayed picture";
    ASSERT_EQ(live_.Observe.brush_colour, kBackground) << step_;
    ASSERT_EQ(live_.Observe.pen_colour, kBlack) << step_;
    ASSERT_EQ(live_.Observe.copy_mode, CopyMode::kSrcCopy) << step_;
    ASSERT_TRUE(live_.Modele == model_) << step_ << ": another model";
    for (const std::string& call : outside_.calls) {
      ASSERT_EQ(call.find("Box"), std::string::npos) << step_ << ": " << call;
    }
    outside_.calls.clear();
  }

  TempFolder folder_;
  RecordingOutside outside_;
  Section live_{folder_.Path()};
  // Runs one label at a time through the replay.
  Section replay_{folder_.Path()};
  std::mt19937 rng_{20240611};
  std::string step_;

  // What the session must show.
  Bitmap reset_picture_;
  Lines history_{kSedim};
  Bitmap picture_;
  Bitmap before_last_;
  bool undo_enabled_ = false;
  std::map<std::string, List> lists_;
  std::optional<Bitmap> exported_;
  Bitmap model_;
};

TEST_F(LongSession, TenThousandCommandsKeepHistoryUndoAndPictureInAgreement) {
  WriteGivenLists();
  // Every save slot holds a list from the start, so that the lists kept weigh the same later.
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    Save("liste" + std::to_string(slot) + ".lst", false);
    ASSERT_FALSE(HasFatalFailure());
  }
  std::size_t heap_after_warm_up = 0;
  for (int step = 1; step <= kSteps; ++step) {
    Step();
    ASSERT_FALSE(HasFatalFailure()) << "step " << step;
    Check();
    ASSERT_FALSE(HasFatalFailure()) << "step " << step;
    if (step == kWarmUpSteps) {
      Reset();
      Check();
      heap_after_warm_up = testing::HeapInUse();
    }
  }
  Reset();
  Check();
  EXPECT_LE(testing::HeapInUse(), heap_after_warm_up + kHeapSlack);
}

}  // namespace
}  // namespace terravel::long_session_test
