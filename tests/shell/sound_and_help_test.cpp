// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "shell/sound_cue.h"
#include "tests/shell/program.h"

namespace terravel::sound_and_help_test {
namespace {

using testing::Program;
using testing::TempFolder;

// Checks the sound player and the help viewer, mostly in how they cope with missing or unreadable
// files: they must close or report by themselves, without a message box. Sounds are either a small
// wave file built here byte by byte or plain text under a sound's name. Tests that need the sound
// module pass its real directory, and the others pass a folder that does not hold it.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  // Least significant byte first, as wave files need: 8000 is 0x1F40 and goes out in two bytes as
  // 40 1F.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A short tone, 8 kHz, 16-bit mono PCM.
std::vector<std::uint8_t> Wave() {
  const std::uint32_t samples = 800;
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  // The size of all that follows this field: 36 bytes of headers and 1600 of samples, 1636 in all.
  Put(out, 36 + samples * 2, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 1, 2);
  Put(out, 8000, 4);
  // Bytes per second: 8000 samples of 2 bytes each.
  Put(out, 16000, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
  Put(out, samples * 2, 4);
  // A square wave with a period of 20 samples, which is 400 Hz at this rate, lasting a tenth of a
  // second. The low half is 0xFFFF - 8000, read as -8001 in 16 bits.
  for (std::uint32_t i = 0; i < samples; ++i) Put(out, (i % 20 < 10) ? 8000 : 0xFFFF - 8000, 2);
  return out;
}

// Looks through the top-level windows, so it finds a box whether or not it is modal.
bool AnyBoxShown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) return true;
  }
  return false;
}

TEST(SoundCue, FailuresCloseThePlayerWithoutAWord) {
  TempFolder folder;
  const std::string garbage = "ceci n'est pas un son";
  WriteFileReplacing(folder.Path() / "Casse.Wav",
                     std::vector<std::uint8_t>(garbage.begin(), garbage.end()));
  SoundCue player(folder.Path(), TERRAVEL_RUN_DIR);

  player.PlayWave("Sedime.Wav");
  EXPECT_FALSE(player.IsOpen()) << "missing file";

  player.PlayWave("Casse.Wav");
  // Decoding fails some time after PlayWave has returned, so the closing is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.IsOpen(); })) << "undecodable file";
  EXPECT_FALSE(AnyBoxShown());
}

TEST(SoundCue, SoundPlaysOnTheDeviceThereIsAndStopSoundClosesIt) {
  TempFolder folder;
  // Written in lower case and asked for as "Plisse.Wav": the name is found whatever its case.
  WriteFileReplacing(folder.Path() / "plisse.wav", Wave());
  SoundCue player(folder.Path(), TERRAVEL_RUN_DIR);
  player.PlayWave("Plisse.Wav");
  // On a machine without an audio output, the player is expected to stay closed.
  EXPECT_EQ(player.IsOpen(), !QMediaDevices::defaultAudioOutput().isNull());
  EXPECT_FALSE(AnyBoxShown());
  player.Close();
  EXPECT_FALSE(player.IsOpen());
  // Closing a second time must do no harm.
  player.Close();
  EXPECT_FALSE(player.IsOpen());
}

TEST(SoundCue, LoadsTheSoundModuleAtTheFirstSoundWhenNoFrameCameFirst) {
  TempFolder folder;
  SoundCue player(folder.Path(), TERRAVEL_RUN_DIR);
  EXPECT_FALSE(player.Loaded());
  // Closing before anything was loaded is allowed too.
  player.Close();
  player.PlayWave("Granite.Wav");
  EXPECT_FALSE(player.Loaded()) << "no sound played: the file is missing";
  WriteFileReplacing(folder.Path() / "Granite.Wav", Wave());
  player.PlayWave("Granite.Wav");
  EXPECT_TRUE(player.Loaded());

  // Without its module the program is silent, and says nothing.
  SoundCue without_module(folder.Path(), folder.Path());
  without_module.PlayWave("Granite.Wav");
  EXPECT_FALSE(without_module.Loaded());
  EXPECT_FALSE(without_module.IsOpen());
  EXPECT_FALSE(AnyBoxShown());
}

TEST(SoundCue, LoadsTheSoundModuleAfterTheFirstFrameWithoutASound) {
  TempFolder folder;
  SoundCue player(folder.Path(), TERRAVEL_RUN_DIR);
  EXPECT_FALSE(player.Loaded());
  QWidget window;
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.Loaded(); }));
  EXPECT_FALSE(player.IsOpen());

  // A module that is not there leaves the player silent, the frame painted all the same.
  SoundCue without_module(folder.Path(), folder.Path());
  QWidget other;
  other.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&other));
  // Leaves time for an attempt to load after the frame, so that the check below does not pass
  // merely by coming too early.
  QTest::qWait(100);
  EXPECT_FALSE(without_module.Loaded());
  WriteFileReplacing(folder.Path() / "Granite.Wav", Wave());
  without_module.PlayWave("Granite.Wav");
  EXPECT_FALSE(without_module.IsOpen());
  EXPECT_FALSE(AnyBoxShown());
}

TEST(Help, AideOpensTheViewerAtTheStartOfTheHelpFile) {
  Program program;
  // The stream is a temporary, so the file is complete and closed at the end of this statement,
  // before the help is opened. Its name differs in case from the "GEOLOGIE.HLP" that Program sets.
  std::ofstream(program.Folder() / "Geologie.hlp")
      << "<html><body><h1>Terravel</h1><p>Premiers pas</p>" << std::string(200, '\n')
      << "<p>Fin</p></body></html>";
  program.GEOLOGIE->Aide1->trigger();
  ASSERT_NE(program.help.Window(), nullptr);
  EXPECT_TRUE(program.help.Window()->isVisible());
  EXPECT_TRUE(program.help.Browser()->toPlainText().startsWith("Terravel"));
  EXPECT_EQ(program.help.Browser()->verticalScrollBar()->value(), 0);
}

TEST(Help, MissingHelpFileIsReportedByTheViewerItself) {
  Program program;
  // No help file was written: the viewer has to open all the same and name the file in its own
  // page.
  program.GEOLOGIE->Aide1->trigger();
  ASSERT_NE(program.help.Window(), nullptr);
  EXPECT_TRUE(program.help.Window()->isVisible());
  EXPECT_TRUE(program.help.Browser()->toPlainText().contains("GEOLOGIE.HLP"));
  EXPECT_FALSE(AnyBoxShown());
}

}  // namespace
}  // namespace terravel::sound_and_help_test
