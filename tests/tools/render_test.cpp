// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "platform/png.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/section.h"
#include "section/sedimentation.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"
#include "tests/tools/lot_runner.h"

namespace terravel::render_test {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::RecordingOutside;
using testing::RunLot;
using testing::TempFolder;

// Held as a std::string so that the lists below can be built with + from string literals.
const std::string kSedim = kSedimentation;

// A folder with the five textures, and the picture a reset gives from them.
class RenderTest : public ::testing::Test {
 protected:
  // The textures have to be on disk before the section starts from that folder. The picture is
  // taken right after Debut, with no event clicked, so it is what a list that replays nothing must
  // give.
  RenderTest() {
    testing::WriteTextures(Folder());
    Section section(Folder());
    RecordingOutside outside;
    section.Debut(outside);
    reset_picture_ = section.Observe.Picture();
  }

  const fs::path& Folder() const { return folder_.Path(); }
  std::string Path(const std::string& name) const { return (Folder() / name).string(); }

  // Binary mode keeps \r\n, a lone \r and 0x1A exactly as the test spells them. The temporary
  // stream closes at the end of its statement, so the file is complete before its path is
  // returned.
  std::string WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  // Names the texture folder explicitly, so the result does not depend on the current folder. The
  // input is what the tool finds on its standard input, for tests that pass "-" as the list.
  testing::LotRun Rendre(const std::string& list, const std::string& image,
                         const std::string& input = "") const {
    return RunLot({"rendre", list, image, "--dossier", Folder().string()}, input);
  }

  TempFolder folder_;
  Bitmap reset_picture_;
};

using Click = std::function<void(Section&, RecordingOutside&)>;

// A click on an event button, with the options dialog's answer when Dialogue mode is on.
Click Standard(void (*handler)(Section&, Outside&)) {
  return [handler](Section& section, RecordingOutside& outside) {
    // One outside serves a whole run of clicks, so each click sets the mode itself; an earlier one
    // may have left it on.
    outside.dialogue_mode = false;
    handler(section, outside);
  };
}
Click Amplitude(void (*handler)(Section&, Outside&), int choice) {
  return [handler, choice](Section& section, RecordingOutside& outside) {
    outside.dialogue_mode = true;
    outside.amplitude_choice = choice;
    handler(section, outside);
  };
}
Click Position(int choice) {
  return [choice](Section& section, RecordingOutside& outside) {
    outside.dialogue_mode = true;
    outside.position_choice = choice;
    GraniteClick(section, outside);
  };
}
// The pluton with « Avec auréole » ticked, and the dyke of the menu with its place and width.
Click WithAureole(int choice) {
  return [choice](Section& section, RecordingOutside& outside) {
    outside.dialogue_mode = true;
    outside.position_choice = choice;
    outside.avec_aureole = true;
    GraniteClick(section, outside);
    // Cleared again because Position() does not set this flag: a later pluton on the same outside
    // would otherwise get an aureole too.
    outside.avec_aureole = false;
  };
}
Click Dyke(int place, bool large) {
  return [place, large](Section& section, RecordingOutside& outside) {
    outside.dialogue_mode = true;
    // Place and width are both set on every click, so nothing carries over from the dyke before.
    outside.filon_place_choice = place;
    outside.filon_large = large;
    FilonClick(section, outside);
  };
}

// The expected picture comes from clicking the handlers on a live section. The history those
// clicks leave is then saved as a list and rendered by the tool, and both routes must end in the
// same picture.
TEST_F(RenderTest, GivesThePictureTheEventButtonsGiveWhenTheirListIsRendered) {
  struct Case {
    const char* name;
    std::vector<Click> clicks;
  };
  // The order inside a case matters, since the events build on one another. The first case has
  // eight clicks, so its history must hold nine entries: the base layers, then one per click.
  const Case kCases[] = {
      {"every event in Standard mode",
       {Standard(SedimClick), Standard(PlissaClick), Standard(SedimClick), Standard(CasseClick),
        Standard(SedimClick), Standard(NiveleClick), Standard(GraniteClick), Standard(SedimClick)}},
      {"every option of the options dialog",
       {Amplitude(PlissaClick, 0), Standard(SedimClick), Amplitude(CasseClick, 2),
        Standard(SedimClick), Amplitude(PlissaClick, 2), Standard(NiveleClick), Position(0),
        Standard(SedimClick), Amplitude(CasseClick, 0), Position(1)}},
      {"every dyke and the pluton with its aureole",
       {Standard(SedimClick), Amplitude(PlissaClick, 2), WithAureole(0), Dyke(0, false),
        Standard(SedimClick), Dyke(1, true), Amplitude(CasseClick, 0), Dyke(2, false),
        Dyke(0, true), Standard(NiveleClick), WithAureole(1), Dyke(1, false), Dyke(2, true),
        Standard(FilonClick), Standard(SedimClick)}},
      {"erosion and sediment in turn on a flat surface",
       {Standard(NiveleClick), Standard(SedimClick), Standard(NiveleClick), Standard(SedimClick),
        Standard(SedimClick)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Section section(Folder());
    RecordingOutside outside;
    section.Debut(outside);
    for (const Click& click : c.clicks) click(section, outside);
    // Every click did its event, so the list names them all.
    ASSERT_EQ(section.history.size(), c.clicks.size() + 1);
    // The list is the section's own history, not text typed in the test, so the labels the program
    // records are the ones the tool has to recognise.
    WriteLineListFile(Path("coupe.lst"), section.history);

    const testing::LotRun run = Rendre(Path("coupe.lst"), Path("coupe.bmp"));

    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBmpFile(Path("coupe.bmp")), section.Observe.Picture());
    // Written by the picture file writer, byte for byte.
    EXPECT_EQ(ReadFile(Path("coupe.bmp"), 1 << 21), EncodeBmp(section.Observe.Picture()));
  }
}

TEST_F(RenderTest, ReadsTheListFromStandardInputAsFromAFile) {
  // The entries end in \r\n, in \n and in a lone \r, so the file and the pipe are compared on all
  // three line endings.
  const std::string text = kSedim + "\r\nCompression forte\nDistension\r" + kSedim + "\r\n";
  const std::string list = WriteText("coupe.lst", text);

  ASSERT_EQ(Rendre(list, Path("du_fichier.bmp")).code, 0);
  const testing::LotRun run = Rendre("-", Path("de_l_entree.bmp"), text);

  EXPECT_EQ(run.code, 0);
  // Without this check, two runs that both ignored the whole list would also agree with each
  // other.
  EXPECT_NE(ReadBmpFile(Path("du_fichier.bmp")), reset_picture_);
  EXPECT_EQ(ReadBmpFile(Path("de_l_entree.bmp")), ReadBmpFile(Path("du_fichier.bmp")));
}

TEST_F(RenderTest, ListsThatReplayNothingGiveTheResetPicture) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Entry 0 stands for the base layers, so replay starts at entry 1 and even a valid event in
  // first place changes nothing. Labels must match exactly: a small initial, a trailing space or a
  // missing accent is enough to miss. In the last case the literal is split after \x1A because the
  // C of Compression is a hexadecimal digit and would be read as part of the escape.
  const Case kCases[] = {
      {"an empty list", ""},
      {"the base entry alone", kSedim + "\r\n"},
      {"an event as entry 0, which is never replayed", "Compression forte\r\n"},
      {"labels that differ in case, spaces or accents",
       kSedim + "\r\ncompression\r\nErosion \r\nGranite centre\r\nsedimentation\r\n"},
      {"a list that ends at a 0x1A", kSedim + "\r\n\x1A"
                                              "Compression\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::LotRun run = Rendre(WriteText("coupe.lst", c.text), Path("coupe.bmp"));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(ReadBmpFile(Path("coupe.bmp")), reset_picture_);
  }
}

TEST_F(RenderTest, ReportsEachIgnoredLineShownSafelyAndStillReplaysTheRest) {
  // The same history without the bad lines, rendered first as the reference for the typed list.
  const std::string known = kSedim + "\r\nCompression\r\n" + kSedim + "\r\n";
  ASSERT_EQ(Rendre(WriteText("juste.lst", known), Path("juste.bmp")).code, 0);
  const std::string typed =
      "Compression\r\nCompression\r\nsedimentation\r\n" + kSedim + "\r\nErosion\x1B[2J\r\n";
  const testing::LotRun run = Rendre(WriteText("tapee.lst", typed), Path("tapee.bmp"));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "");
  // Lines are counted from 1. The escape byte must come out as the four visible characters \x1B,
  // so that a terminal showing the message does not act on the sequence.
  EXPECT_EQ(run.err,
            "terravel-lot : ligne 3 ignorée : \"sedimentation\" (ce n'est pas un événement connu)\n"
            "terravel-lot : ligne 5 ignorée : \"Erosion\\x1B[2J\" (ce n'est pas un événement "
            "connu)\n");
  EXPECT_EQ(ReadBmpFile(Path("tapee.bmp")), ReadBmpFile(Path("juste.bmp")));
}

TEST_F(RenderTest, ReadsAListTypedInUtf8FromAFileOrStandardInput) {
  // \xE9 is é in code page 1252. The \r after it is not a hexadecimal digit, so this literal needs
  // no split.
  const std::string cp1252 = kSedim + "\r\nCompression\r\n" + kSedim + "\r\nGranite centr\xE9\r\n";
  ASSERT_EQ(Rendre(WriteText("ansi.lst", cp1252), Path("ansi.bmp")).code, 0);
  // The same four entries in UTF-8, where each é takes two bytes, and with \n endings as a text
  // editor may write them.
  const std::string utf8 = "Sédimentation\nCompression\nSédimentation\nGranite centré\n";
  for (const bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "standard input" : "file");
    const testing::LotRun run = piped ? Rendre("-", Path("utf8.bmp"), utf8)
                                      : Rendre(WriteText("utf8.lst", utf8), Path("utf8.bmp"));
    EXPECT_EQ(run.code, 0);
    // An empty error stream shows that no label was reported as ignored; the picture alone would
    // not tell why it differs.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBmpFile(Path("utf8.bmp")), ReadBmpFile(Path("ansi.bmp")));
  }
}

TEST_F(RenderTest, WritesPngWhenTheNameEndsInPngInAnyCase) {
  const std::string list = WriteText("coupe.lst", kSedim + "\r\nDistension\r\n");
  ASSERT_EQ(Rendre(list, Path("coupe.bmp")).code, 0);
  // Read back once from the BMP, this picture is the reference for each name below, so the format
  // is the only thing that varies.
  const Bitmap picture = ReadBmpFile(Path("coupe.bmp"));
  for (const char* name : {"coupe.png", "COUPE.PNG", "coupe.Png"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Rendre(list, Path(name)).code, 0);
    // Comparing with the encoder's bytes proves that the format follows the name; a BMP under a
    // .png name would fail here.
    EXPECT_EQ(ReadFile(Path(name), 1 << 21), EncodePng(picture));
  }
  // Any other name gets BMP, as before.
  ASSERT_EQ(Rendre(list, Path("coupe.png.bak")).code, 0);
  EXPECT_EQ(ReadFile(Path("coupe.png.bak"), 1 << 21), EncodeBmp(picture));
}

TEST_F(RenderTest, AListOfTheHistorysCapacityLoadsAndOneLineMoreDoesNot) {
  std::string full;
  // "x" is no known event, so a list that loads must leave the reset picture. That keeps the test
  // about the number of lines, not about their replay.
  for (std::size_t i = 0; i < kLineListCapacity; ++i) full += "x\r\n";
  const testing::LotRun fits = Rendre(WriteText("plein.lst", full), Path("plein.bmp"));
  EXPECT_EQ(fits.code, 0);
  EXPECT_EQ(ReadBmpFile(Path("plein.bmp")), reset_picture_);

  // One line over the limit refuses the whole list: the tool exits with 1 and leaves no image,
  // rather than rendering the lines that fit.
  const testing::LotRun beyond = Rendre(WriteText("trop.lst", full + "x\r\n"), Path("trop.bmp"));
  EXPECT_EQ(beyond.code, 1);
  EXPECT_EQ(beyond.err, "terravel-lot : Chargement impossible\nterravel-lot : « " +
                            Path("trop.lst") + " » : La liste dépasse 32767 lignes.\n");
  EXPECT_FALSE(fs::exists(Path("trop.bmp")));

  // The same text through the pipe gets the same refusal, but the message names the standard input
  // where it had the path.
  const testing::LotRun piped = Rendre("-", Path("trop.bmp"), full + "x\r\n");
  EXPECT_EQ(piped.code, 1);
  EXPECT_EQ(piped.err,
            "terravel-lot : Chargement impossible\n"
            "terravel-lot : l'entrée standard : La liste dépasse 32767 lignes.\n");
}

TEST_F(RenderTest, ShowsTheProgramsMessagesAndWritesNothingWhenTheProgramWouldShowThem) {
  struct Case {
    const char* name;
    std::string list;
    const char* missing_texture;  // removed from the folder first; null for none
    std::string err;
  };
  // The program's box, then the reason on the next line: which file, and why.
  const auto textures = [this](const char* name) {
    // A missing texture gives three lines: the program's message, the file with its reason, then
    // the folder that was searched.
    return "terravel-lot : Un ou plusieurs fichiers d'images sont absents\nterravel-lot : « " +
           Path(name) + " » : Impossible d'ouvrir le fichier « " + name +
           " » : fichier ou dossier introuvable.\nterravel-lot : textures cherchées dans « " +
           Folder().string() + " »\n";
  };
  // Only a list that fails to load brings this line, so the cases where just a texture is missing
  // do not expect it.
  const std::string kLoad = "terravel-lot : Chargement impossible\n";
  const std::string kAbsent = kLoad + "terravel-lot : « " + Path("absente.lst") +
                              " » : Impossible d'ouvrir le fichier « absente.lst » : fichier ou "
                              "dossier introuvable.\n";
  fs::create_directory(Path("dossier.lst"));
  // Opening a FIFO to read normally waits for a writer, and there is none here. A tool that opened
  // the list without looking at its type first would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(Path("tube.lst").c_str(), 0600), 0);
  // The last case shows that a missing texture does not hide a bad list: both are reported, the
  // textures first.
  const Case kCases[] = {
      {"a FIFO for a list, refused without waiting", "tube.lst", nullptr,
       kLoad + "terravel-lot : « " + Path("tube.lst") +
           " » : « tube.lst » n'est pas un fichier ordinaire.\n"},
      {"the first texture missing", "coupe.lst", "Couche1.bmp", textures("Couche1.bmp")},
      {"the last texture missing", "coupe.lst", "Granit0.bmp", textures("Granit0.bmp")},
      {"no such list", "absente.lst", nullptr, kAbsent},
      {"a folder for a list", "dossier.lst", nullptr,
       kLoad + "terravel-lot : « " + Path("dossier.lst") +
           " » : Impossible de lire le fichier « dossier.lst » : c'est un dossier.\n"},
      {"both, in the program's order", "absente.lst", "Couche3.bmp",
       textures("Couche3.bmp") + kAbsent},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Written anew on each pass, because the pass before may have removed one; otherwise its
    // absence would show up in the next case's message.
    testing::WriteTextures(Folder());
    WriteText("coupe.lst", kSedim + "\r\nCompression\r\n");
    // A picture already there stays as it was.
    WriteText("coupe.bmp", "ancienne image");
    if (c.missing_texture) fs::remove(Path(c.missing_texture));

    const testing::LotRun run = Rendre(Path(c.list), Path("coupe.bmp"));

    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // The earlier content must survive, so a failed run may neither empty nor replace the image
    // that was there.
    const std::vector<std::uint8_t> kept = ReadFile(Path("coupe.bmp"), 100);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "ancienne image");
  }
  // A texture there but no picture names the file and why.
  testing::WriteTextures(Folder());
  WriteText("Granit.bmp", "pas une image");
  // The list is the good one left by the loop's last pass, and the textures have just been
  // restored, so the damaged texture is the only thing that can fail.
  const testing::LotRun broken = Rendre(Path("coupe.lst"), Path("coupe.bmp"));
  EXPECT_EQ(broken.code, 1);
  EXPECT_EQ(broken.err,
            "terravel-lot : Un ou plusieurs fichiers d'images sont absents\n"
            "terravel-lot : « " +
                Path("Granit.bmp") +
                " » : Ce fichier n'est pas une image BMP.\nterravel-lot : textures "
                "cherchées dans « " +
                Folder().string() + " »\n");
}

// Gives the first part of a list, then fails as a broken pipe or a bad disk would.
class FailingInput : public std::streambuf {
 public:
  // The text must not be empty, since underflow() hands out its first character.
  explicit FailingInput(std::string text) : text_(std::move(text)) {}

 private:
  // The stream calls this when it has no characters left to read. The first call offers the whole
  // text, the second throws. An istream normally catches that and sets badbit, so a reader that
  // only looks for the end of input would take the list as complete.
  int_type underflow() override {
    if (given_) throw std::ios_base::failure("erreur de lecture");
    given_ = true;
    setg(text_.data(), text_.data(), text_.data() + text_.size());
    // to_int_type keeps a byte above 0x7F from being returned as a negative value that could be
    // confused with the end of input.
    return traits_type::to_int_type(text_[0]);
  }

  std::string text_;
  bool given_ = false;
};

// Calls Lot directly because the test needs an input stream of its own, where RunLot is given
// text. The part that arrives is a valid list, so a tool that missed the failure would render it
// and return 0.
TEST_F(RenderTest, StandardInputThatCannotBeReadIsAListThatCannotBeLoaded) {
  FailingInput input(kSedim + "\r\nCompression\r\n");
  std::istream in(&input);
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> args{"rendre", "-", Path("coupe.bmp"), "--dossier",
                                      Folder().string()};
  EXPECT_EQ(Lot(args, in, out, err), 1);
  EXPECT_EQ(err.str(),
            "terravel-lot : Chargement impossible\n"
            "terravel-lot : l'entrée standard : Impossible de lire l'entrée standard.\n");
  EXPECT_FALSE(fs::exists(Path("coupe.bmp")));
}

// The list and the textures are good, and only the image's parent folder is missing. The code is
// therefore 1, for work that failed. The message is searched, not compared whole, so its ending is
// left open.
TEST_F(RenderTest, AnImageThatCannotBeWrittenIsAFailureOfTheWork) {
  const testing::LotRun run =
      Rendre(WriteText("coupe.lst", kSedim + "\r\n"), Path("pas_de_dossier/coupe.bmp"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("terravel-lot : Impossible d'écrire le fichier « coupe.bmp »"),
            std::string::npos)
      << run.err;
}

// Runs a test in another current folder, and comes back.
class CurrentFolder {
 public:
  // The old folder is saved in the initialiser, before the body changes it. The current folder
  // belongs to the whole process, so relative names everywhere follow the change.
  explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  // Running in the destructor, the return also happens when a failed ASSERT leaves the test early.
  ~CurrentFolder() { fs::current_path(previous_); }
  // A copy would go back to the saved folder a second time, at some later point.
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  fs::path previous_;
};

TEST_F(RenderTest, TakesTheTexturesOfTheCurrentFolderAndNamesAsGiven) {
  const CurrentFolder here(Folder());
  WriteText("-coupe.lst", kSedim + "\r\nCompression\r\n");
  // Without --dossier the textures come from the current folder. The -- ends the options, so a
  // name that starts with a dash is taken as a file.
  const testing::LotRun run = RunLot({"rendre", "--", "-coupe.lst", "coupe.bmp"});
  EXPECT_EQ(run.code, 0) << run.err;

  Section section(Folder());
  RecordingOutside outside;
  section.Debut(outside);
  PlissaClick(section, outside);
  EXPECT_EQ(ReadBmpFile(Path("coupe.bmp")), section.Observe.Picture());
}

TEST_F(RenderTest, WithoutTexturesHereTakesTheInstalledOnesAndSaysWhereItLookedWhenNone) {
  const std::string list = WriteText("coupe.lst", kSedim + "\r\nCompression\r\n");
  // The reference is rendered with the folder named outright. The list's path is used again after
  // the change of folder, so it must not be relative.
  ASSERT_EQ(Rendre(list, Path("attendu.bmp")).code, 0);
  TempFolder empty;
  // Declared after the empty folder, so it is destroyed first and the process has left that folder
  // before its object goes.
  const CurrentFolder here(empty.Path());
  // The installed folder, where the current one has no textures.
  const testing::LotRun installed = RunLot({"rendre", list, "coupe.bmp"}, "", Folder());
  EXPECT_EQ(installed.code, 0) << installed.err;
  EXPECT_EQ(ReadBmpFile(empty.Path() / "coupe.bmp"), ReadBmpFile(Path("attendu.bmp")));
  // Removed so that the last check, which expects an empty folder, speaks only for the second run.
  fs::remove(empty.Path() / "coupe.bmp");
  // Neither has them: both folders named, nothing written.
  const fs::path nowhere = Folder() / "installé";
  // The installed folder given here is never created, so both places lack the textures. The file
  // named is the one looked for in the current folder.
  const testing::LotRun run = RunLot({"rendre", list, "coupe.bmp"}, "", nowhere);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "terravel-lot : Un ou plusieurs fichiers d'images sont absents\n"
            "terravel-lot : « ./Couche1.bmp » : Impossible d'ouvrir le fichier "
            "« Couche1.bmp » : fichier ou dossier introuvable.\n"
            "terravel-lot : textures cherchées dans le dossier courant « " +
                fs::current_path().string() + " » puis dans « " + nowhere.string() + " »\n");
  EXPECT_EQ(Entries(empty.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace terravel::render_test
