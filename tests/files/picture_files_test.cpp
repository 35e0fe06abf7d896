// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/picture_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/png.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::picture_files_test {
namespace {

using testing::Patterned;
using testing::RecordingOutside;
using testing::TempFolder;
using testing::WriteTextures;

// A row holds 401 * 3 = 1203 bytes of pixels, and the format wants a multiple of 4, so one byte of
// padding follows each row. A width that is a multiple of 4 would let a writer that forgets the
// padding pass.
constexpr int kWidth = 401;  // odd, so that every row of the file is padded

// Reads a little-endian number of up to 4 bytes by starting at the highest byte and shifting down
// to the lowest. The bytes 28 00 00 00 (hexadecimal) give 40. at() throws past the end, so a file
// cut short fails the test instead of yielding a stray value.
std::uint32_t Field(const std::vector<std::uint8_t>& file, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | file.at(at + static_cast<std::size_t>(i));
  return v;
}

// The line the recorder keeps for a file dialog ends with the number of its FileDialogId. Building
// it from the enumerator keeps the expectation right if the enumeration is renumbered.
const std::string kExportDialog =
    "Dialog " + std::to_string(static_cast<int>(FileDialogId::kSaveDialog1));
const std::string kImportDialog =
    "Dialog " + std::to_string(static_cast<int>(FileDialogId::kOpenDialog2));

// Each test starts with a fresh folder of textures, a section started from it and a recorder with
// no calls. A test queues the user's answers first, then runs a click handler on the section, then
// looks at the files, the section and the recorded calls.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTextures(folder.Path(), kWidth);
    section.Debut(outside);
    // Whatever the start-up recorded is dropped, so that the tests can compare the whole list of
    // calls with those of the handler alone.
    outside.calls.clear();
  }
  // Must be called before the handler that opens the dialog. A test that queues no answer plays
  // the user who cancels.
  void Answer(const std::filesystem::path& name) {
    outside.dialog_answers.push_back(FileChoice{name});
  }
  std::filesystem::path File(const char* name) const { return folder.Path() / name; }

  // Declared before the section, whose initializer takes the folder's path: members are built in
  // the order of their declaration.
  TempFolder folder;
  Section section{folder.Path()};
  RecordingOutside outside;
};

TEST_F(PictureFiles, ExportRightAfterStartUpWritesTheResetPictureInTheFileLayout) {
  Answer(File("coupe.bmp"));
  ExporterImage1Click(section, outside);

  const std::vector<std::uint8_t> file = ReadFile(File("coupe.bmp"), kMaxBmpFileBytes);
  // The row size by the usual rule of the format, rounded up to whole groups of 32 bits: (401 * 24
  // + 31) / 32 = 301 in integer division, times 4 = 1204 bytes.
  const std::uint32_t row_size = ((kWidth * 24 + 31) / 32) * 4;
  EXPECT_EQ(file.at(0), 'B');
  EXPECT_EQ(file.at(1), 'M');
  EXPECT_EQ(Field(file, 2, 4), file.size());
  EXPECT_EQ(Field(file, 2, 4), 54 + row_size * kSectionHeight);
  // The pixels start after a file header of 14 bytes and an information header of 40, hence 54
  // here and 40 in the next field.
  EXPECT_EQ(Field(file, 10, 4), 54u);
  EXPECT_EQ(Field(file, 14, 4), 40u);
  EXPECT_EQ(Field(file, 18, 4), static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(Field(file, 22, 4), static_cast<std::uint32_t>(kSectionHeight));
  EXPECT_EQ(Field(file, 28, 2), 24u);
  EXPECT_EQ(Field(file, 34, 4), row_size * kSectionHeight);
  // The fields above say nothing of the order of rows and colours; decoding the file and comparing
  // every pixel does.
  EXPECT_EQ(DecodeBmp(file), section.Observe.Picture());
  EXPECT_EQ(outside.calls, std::vector<std::string>{kExportDialog});
}

TEST_F(PictureFiles, ExportLeavesPictureHistoryAndUndoAlone) {
  // Saving the undo state and adding a second history line gives the export something to disturb:
  // a handler that reset either one would be caught.
  section.SauveTempo();
  section.history.emplace_back("Erosion");
  const Bitmap before = section.Observe.Picture();
  Answer(File("coupe.bmp"));
  ExporterImage1Click(section, outside);
  EXPECT_EQ(section.Observe.Picture(), before);
  EXPECT_EQ(section.history.size(), 2u);
  EXPECT_TRUE(section.annuler_enabled);
}

TEST_F(PictureFiles, ExportReplacesAnExistingFileWhole) {
  // The old content does not begin with the letters BM, so the file can only be read back as a
  // picture if its start was replaced.
  WriteFileReplacing(File("coupe.bmp"), std::vector<std::uint8_t>(100000, 7));
  Answer(File("coupe.bmp"));
  ExporterImage1Click(section, outside);
  EXPECT_EQ(ReadBmpFile(File("coupe.bmp")), section.Observe.Picture());
}

TEST_F(PictureFiles, CancelledExportWritesNothing) {
  // No answer is queued, so the dialog is recorded but yields no name, and the count of files in
  // the folder must stay what the fixture wrote.
  ExporterImage1Click(section, outside);
  EXPECT_EQ(outside.calls, std::vector<std::string>{kExportDialog});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            7);  // the textures alone
}

TEST_F(PictureFiles, ExportThatCannotWriteThrowsForTheGeneralErrorReport) {
  // The folder "absent" is never made, so the file cannot be created. The error must leave the
  // handler as an exception: the calls hold the dialog and no error box.
  Answer(File("absent") / "coupe.bmp");
  EXPECT_THROW(ExporterImage1Click(section, outside), Error);
  EXPECT_EQ(outside.calls, std::vector<std::string>{kExportDialog});
}

TEST_F(PictureFiles, PictureFileIsPngByItsNameInAnyCaseAndBmpOtherwise) {
  const Bitmap picture = Patterned(5, 3);
  for (const char* name : {"coupe.png", "coupe.PNG", "coupe.Png"}) {
    WritePictureFile(File(name), picture);
    EXPECT_EQ(ReadFile(File(name), 1 << 20), EncodePng(picture)) << name;
    EXPECT_EQ(EncodePictureFile(File(name), picture), EncodePng(picture)) << name;
  }
  // "pngx" shows that the whole extension is compared and not its beginning; a name without
  // extension falls to BMP too.
  for (const char* name : {"coupe.bmp", "coupe.pngx", "coupe"}) {
    WritePictureFile(File(name), picture);
    EXPECT_EQ(ReadBmpFile(File(name)), picture) << name;
    EXPECT_EQ(EncodePictureFile(File(name), picture), EncodeBmp(picture)) << name;
  }
  EXPECT_THROW(WritePictureFile(File("absent") / "coupe.png", picture), Error);
}

TEST_F(PictureFiles, ExportedPictureImportedAsTheModelEqualsTheWorkingPicture) {
  Answer(File("coupe.bmp"));
  ExporterImage1Click(section, outside);
  // A second answer for the second dialog; the export has used up the first.
  Answer(File("coupe.bmp"));
  Importermodle1Click(section, outside);
  EXPECT_EQ(section.Modele, section.Observe.Picture());
  EXPECT_EQ(outside.calls, (std::vector<std::string>{kExportDialog, kImportDialog}));
}

TEST_F(PictureFiles, ImportReadsTheContentWhateverTheExtension) {
  const Bitmap model = Patterned(30, 20, 5);
  WriteBmpFile(File("modele.lst"), model);
  Answer(File("modele.lst"));
  Importermodle1Click(section, outside);
  EXPECT_EQ(section.Modele, model);
}

TEST_F(PictureFiles, ZeroByteFileGivesAnEmptyModelWithoutMessage) {
  // The model is filled first, so that finding it empty afterwards proves that the import replaced
  // it.
  section.Modele = Patterned(30, 20, 5);
  WriteFileReplacing(File("vide.bmp"), {});
  Answer(File("vide.bmp"));
  Importermodle1Click(section, outside);
  EXPECT_TRUE(section.Modele.Empty());
  EXPECT_EQ(outside.calls, std::vector<std::string>{kImportDialog});
}

TEST_F(PictureFiles, CancelledImportKeepsTheModel) {
  const Bitmap model = Patterned(30, 20, 5);
  section.Modele = model;
  Importermodle1Click(section, outside);
  EXPECT_EQ(section.Modele, model);
}

// A valid picture file, changed by `spoil`.
std::vector<std::uint8_t> Spoiled(void (*spoil)(std::vector<std::uint8_t>&)) {
  // At 24 bits a row of 9 pixels takes 27 bytes and one of padding, so a case that drops the last
  // 5 bytes loses pixels and not padding alone.
  std::vector<std::uint8_t> file = EncodeBmp(Patterned(9, 7, 3));
  spoil(file);
  return file;
}

TEST_F(PictureFiles, ImportRefusesEveryFileItCannotDecodeAndKeepsThePreviousModel) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The literal is cut after the accented letter because a hexadecimal escape takes in every
  // hexadecimal digit that follows, and the "d" of the word is one.
  const std::string list =
      "S\xE9"
      "dimentation\r\nErosion\r\n";
  // Each case breaks one thing. Byte 14 is the low byte of the information header's size, normally
  // 40, and byte 28 the low byte of the bits per pixel; a file of 54 bytes keeps both headers but
  // has no pixel left.
  const Case cases[] = {
      {"event list", std::vector<std::uint8_t>(list.begin(), list.end())},
      {"108-byte header", Spoiled([](std::vector<std::uint8_t>& f) { f[14] = 108; })},
      {"truncated pixel rows",
       Spoiled([](std::vector<std::uint8_t>& f) { f.resize(f.size() - 5); })},
      {"headers only", Spoiled([](std::vector<std::uint8_t>& f) { f.resize(54); })},
      {"signature alone", {'B', 'M'}},
      {"unknown bits per pixel", Spoiled([](std::vector<std::uint8_t>& f) { f[28] = 7; })},
  };
  const Bitmap model = Patterned(30, 20, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Model and calls are set again in each round, so that a failure in one case cannot carry over
    // into the next.
    section.Modele = model;
    outside.calls.clear();
    WriteFileReplacing(File("modele.bmp"), c.bytes);
    Answer(File("modele.bmp"));
    Importermodle1Click(section, outside);
    EXPECT_EQ(section.Modele, model);
    // The whole list is compared: one dialog, then one message, and nothing else.
    EXPECT_EQ(outside.calls,
              (std::vector<std::string>{kImportDialog, std::string("ErrorBox ") + kImportFailed}));
  }
}

TEST_F(PictureFiles, ImportOfAMissingFileShowsTheMessage) {
  // The dialog can return a name that no longer exists on disk; the failure then takes the same
  // message as a file that cannot be decoded.
  Answer(File("absent.bmp"));
  Importermodle1Click(section, outside);
  EXPECT_EQ(outside.calls.back(), std::string("ErrorBox ") + kImportFailed);
  EXPECT_TRUE(section.Modele.Empty());
}

}  // namespace
}  // namespace terravel::picture_files_test
