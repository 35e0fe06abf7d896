// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/event_list.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/aureole.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/sedimentation.h"
#include "section/tilt.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/language.h"
#include "tests/support/recording_outside.h"

namespace terravel::event_list_test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using Lines = std::vector<std::string>;
using testing::RecordingOutside;
using testing::TempFolder;

// Checks how a history of events is saved as a text list, loaded back and replayed into a picture
// of the section. The fixture builds a section from textures in a temporary folder and a fake
// outside world that takes queued dialog answers and records each call. Tests drive the click
// functions or the replay directly, then compare history, picture, drawing parameters, calls and
// files on disk. Expected pictures come from the reset copy, from the drawing operations run by
// hand, or from the commands whose list was saved. Labels and lists are in code page 1252, one
// byte per character, unless a test converts them.
const std::string kSedim = kSedimentation;

// The text the fake records for a file dialog, so that a test can tell the open dialog from the
// save one.
std::string DialogCall(FileDialogId id) {
  return "Dialog " + std::to_string(static_cast<int>(id));
}
const std::string kOpen = DialogCall(FileDialogId::kOpenDialog1);
const std::string kSave = DialogCall(FileDialogId::kSaveDialog2);

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A section reset from textures of its own folder, with a fake outside world.
class EventListTest : public ::testing::Test {
 protected:
  // The textures must be on disk before Debut, which resets the section from them. The canvas and
  // its picture are copied at once, before any test changes the section, and serve as the expected
  // result of a load that draws nothing.
  explicit EventListTest(int base_height = 80) {
    testing::WriteTextures(folder_.Path(), 401, base_height);
    section_.Debut(outside_);
    reset_ = section_.Observe;
    reset_picture_ = reset_.Picture();
  }

  fs::path Path(const std::string& name) const { return folder_.Path() / name; }

  // Binary mode keeps the bytes as given, and an existing file is emptied first, so one name can
  // serve for several lists in a test.
  fs::path WriteList(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  // Compared before and after an operation, this shows files left behind as well as the expected
  // one, a temporary file for example.
  std::set<fs::path> Listing() const {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) names.insert(entry.path());
    return names;
  }

  std::string ReadText(const fs::path& path) const { return Text(ReadFile(path, 1 << 20)); }

  // Queues one answer for the next file dialog. A test that queues none gets a cancelled dialog.
  void Answer(const fs::path& name, bool extension_differs = false, bool read_only = false) {
    outside_.dialog_answers.push_back(FileChoice{name, extension_differs, read_only});
  }

  // Loads a list as the user would, by the dialog. The recorded calls are cleared first, so that a
  // test sees those of this load alone.
  void Load(const fs::path& name) {
    Answer(name);
    outside_.calls.clear();
    Charger1Click(section_, outside_);
  }

  // A state a load must either leave alone or replace entirely.
  void MarkTheSection() {
    // Three changes that a reset undoes: an extra entry, a black pixel, and undo made available.
    // The pixel is drawn without any event, so only a picture made anew can lose it.
    section_.history.emplace_back("Erosion");
    section_.Observe.Picture().SetPixel(3, 3, kBlack);
    section_.annuler_enabled = true;
  }

  TempFolder folder_;
  Section section_{folder_.Path()};
  RecordingOutside outside_;
  // The picture of the reset, with its drawing state.
  Canvas reset_;
  Bitmap reset_picture_;
};

// Saving.

TEST_F(EventListTest, SavingAnEmptyHistoryShowsNoDialog) {
  section_.history.clear();
  const std::set<fs::path> listing_before = Listing();
  // The answer is queued although no dialog should ask for it: if one did, list.lst would appear
  // and the listing would differ.
  Answer(Path("list.lst"));
  Sauver1Click(section_, outside_);
  EXPECT_TRUE(outside_.calls.empty());
  EXPECT_EQ(Listing(), listing_before);
}

TEST_F(EventListTest, CancellingTheSaveDialogWritesNothing) {
  const std::set<fs::path> listing_before = Listing();
  Sauver1Click(section_, outside_);
  EXPECT_EQ(outside_.calls, Calls{kSave});
  EXPECT_EQ(Listing(), listing_before);
}

// Checks the exact bytes, and that saving leaves both the history and the picture as they were.
TEST_F(EventListTest, SavingWritesEveryEntryEndedByCrLfAndNothingElse) {
  struct Case {
    Lines history;
    std::string bytes;
  };
  const Case cases[] = {
      {{kSedim}, kSedim + "\r\n"},
      {{kSedim, "Compression forte", "Erosion"}, kSedim + "\r\nCompression forte\r\nErosion\r\n"},
  };
  ASSERT_EQ(cases[0].bytes.size(), 15u);
  ASSERT_EQ(cases[1].bytes.size(), 43u);
  for (const Case& c : cases) {
    // Over a longer list already there: nothing of it may remain.
    const fs::path path = WriteList("list.lst", std::string(100, 'o') + "\r\n");
    section_.history = c.history;
    const Bitmap picture = section_.Observe.Picture();
    Answer(path);
    outside_.calls.clear();
    Sauver1Click(section_, outside_);
    EXPECT_EQ(ReadText(path), c.bytes);
    EXPECT_EQ(outside_.calls, Calls{kSave});
    EXPECT_EQ(section_.history, c.history);
    EXPECT_EQ(section_.Observe.Picture(), picture);
  }
}

TEST_F(EventListTest, AFailedSaveReachesTheErrorReportAndKeepsTheListOnDisk) {
  const fs::path path = WriteList("cours.lst", "Erosion\r\n");
  Answer(path);
  {
    // The new list stops part way.
    const testing::ScopedFileSizeLimit limit(4);
    // After the reset the history is the base entry alone, 15 bytes once written, so a limit of 4
    // lets the file be opened but not completed. The old list must survive, which rules out
    // writing straight over it.
    EXPECT_THROW(Sauver1Click(section_, outside_), Error);
  }
  EXPECT_EQ(ReadText(path), "Erosion\r\n");

  fs::create_directory(Path("folder.lst"));
  // Two targets that cannot become a file: one in a folder that does not exist, one that is itself
  // a folder and must stay so.
  for (const fs::path& target : {Path("missing") / "list.lst", Path("folder.lst")}) {
    Answer(target);
    EXPECT_THROW(Sauver1Click(section_, outside_), Error) << target;
  }
  EXPECT_TRUE(fs::is_directory(Path("folder.lst")));
}

// Loading.

TEST_F(EventListTest, CancellingTheOpenDialogChangesNothing) {
  MarkTheSection();
  const Lines history = section_.history;
  const Bitmap picture = section_.Observe.Picture();
  outside_.calls.clear();
  Charger1Click(section_, outside_);
  EXPECT_EQ(outside_.calls, Calls{kOpen});
  EXPECT_EQ(section_.history, history);
  EXPECT_EQ(section_.Observe.Picture(), picture);
  EXPECT_TRUE(section_.annuler_enabled);
}

// The file holds a valid list that would draw a compression, so only the two flags of the dialog's
// answer can explain that nothing changes. The refusal is silent: the open dialog is the only
// call.
TEST_F(EventListTest, AnotherExtensionOrReadOnlyOpeningDoesNothingAtAll) {
  const fs::path path = WriteList("list.txt", kSedim + "\r\nCompression\r\n");
  MarkTheSection();
  const Lines history = section_.history;
  const Bitmap picture = section_.Observe.Picture();
  for (const auto& [extension_differs, read_only] : {std::pair{true, false}, {false, true}}) {
    Answer(path, extension_differs, read_only);
    outside_.calls.clear();
    Charger1Click(section_, outside_);
    EXPECT_EQ(outside_.calls, Calls{kOpen});
    EXPECT_EQ(section_.history, history);
    EXPECT_EQ(section_.Observe.Picture(), picture);
    EXPECT_TRUE(section_.annuler_enabled);
  }
}

// The one load that the window's "Charger" and the batch tool's "rendre" share, whatever gives
// the lines: a list, an empty one and one that cannot be read.
TEST_F(EventListTest, TheSharedLoadResetsTakesAnyLinesAndReplaysThem) {
  const Lines events = {kSedim, "Compression faible", "Erosion", "Distension forte"};
  // The expected picture is made on a copy, so the section under test is not replayed before its
  // own load.
  Section replayed = section_.ResetCopy();
  replayed.history = events;
  Rejouer(replayed);
  const std::string box = "InformationBox " + std::string(kLoadImpossible);
  // Each case gives the source of the lines, the value returned, the calls in their order, and the
  // state afterwards. For an unreadable list the message comes first, and the reset and replay
  // still take place under the busy cursor.
  const struct {
    const char* name;
    std::function<Lines()> read_list;
    bool loaded;
    Calls calls;
    Lines history;
    Bitmap picture;
  } kCases[] = {
      {"events",
       [&] { return events; },
       true,
       {"BusyCursor", "NormalCursor"},
       events,
       replayed.Observe.Picture()},
      {"no line",
       [] { return Lines{}; },
       true,
       {"BusyCursor", "NormalCursor"},
       {kSedim},
       reset_picture_},
      {"unreadable",
       []() -> Lines { throw Error("illisible"); },
       false,
       {box, "BusyCursor", "NormalCursor"},
       {kSedim},
       reset_picture_},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Marked anew for each case, so that every one has something to reset. Without it the last two
    // could pass on a section that was never touched.
    MarkTheSection();
    outside_.calls.clear();
    EXPECT_EQ(LoadAndReplay(section_, outside_, c.read_list), c.loaded);
    EXPECT_EQ(outside_.calls, c.calls);
    EXPECT_EQ(section_.history, c.history);
    EXPECT_EQ(section_.Observe.Picture(), c.picture);
    EXPECT_FALSE(section_.annuler_enabled);
  }
}

TEST_F(EventListTest, LoadingResetsTakesTheLinesAndReplaysUnderTheBusyCursor) {
  // The three line ends in one list: LF, CR and CR LF each close a line, and CR LF counts once,
  // hence three entries and no empty one.
  const fs::path path = WriteList("list.lst", kSedim + "\nCompression forte\rErosion\r\n");
  MarkTheSection();
  Load(path);
  EXPECT_EQ(outside_.calls, (Calls{kOpen, "BusyCursor", "NormalCursor"}));
  EXPECT_EQ(section_.history, (Lines{kSedim, "Compression forte", "Erosion"}));
  EXPECT_FALSE(section_.annuler_enabled);

  // The same events drawn by hand on the reset canvas: a fold of 45, then an erosion between the
  // surface heights that the fold left. The first entry is not drawn, as the reset already shows
  // it.
  Canvas expected = reset_;
  Plissage(expected, 45);
  const SurfacePair pair = CoteMaxMin(expected.Picture());
  ASSERT_TRUE(NivelPossible(pair, 369));
  Nivelage(expected, pair);
  EXPECT_EQ(section_.Observe.Picture(), expected.Picture());
  EXPECT_EQ(section_.AmplitudePlissage, 45);
}

// The first line stands for the base layer that the reset draws, whatever it says. With labels of
// real events in its place, the picture must still be that of the reset, while the history keeps
// the line as read.
TEST_F(EventListTest, TheFirstEntryIsNeverReplayed) {
  for (const std::string& first : {kSedim, std::string("Compression"), std::string("Erosion"),
                                   std::string("Granite"), std::string("Distension forte")}) {
    Load(WriteList("list.lst", first + "\r\n"));
    EXPECT_EQ(section_.history, Lines{first});
    EXPECT_EQ(section_.Observe.Picture(), reset_picture_) << first;
  }
}

TEST_F(EventListTest, NearMissesOfTheLabelsAreKeptAndChangeNothing) {
  // Labels must match to the byte: case, spaces, accents, word order and length all count. The
  // string of 8 bytes is "Erosion" and a zero byte, which a comparison of C strings would take for
  // the label. The accented lowercase entry is split in two literals because the hexadecimal
  // escape would otherwise take in the letter d that follows. The last entry is an empty line,
  // which must survive the reading too.
  const Lines lines = {kSedim,
                       "sedimentation",
                       "Sedimentation strong",
                       "s\xE9"
                       "dimentation",
                       "compression",
                       "COMPRESSION",
                       "Compression ",
                       " Compression",
                       "Compression Forte",
                       "Compression  forte",
                       "Erosion\t",
                       std::string("Erosion\0", 8),
                       "Distension faibl",
                       "Granite centre",
                       "Granite centr\xC9",
                       "Granite ",
                       "filon",
                       "Filon ",
                       "Filon centre",
                       "Filon \xE0 droite",
                       "Filon centr\xE9 large",
                       "Filon \xE9troit",
                       "Granite avec aureole",
                       "Granite avec aur\xE9ole centr\xE9",
                       "Granite aur\xE9ole",
                       ""};
  // Values that no replay sets, so that a near miss taken for its label would show in the
  // parameters even if it drew nothing.
  section_.AmplitudePlissage = 7;
  section_.AmplitudeCassure = 8;
  section_.DecalageGranite = 9;
  Load(WriteList("list.lst", Text(EncodeLineList(lines))));
  EXPECT_EQ(section_.history, lines);
  EXPECT_EQ(section_.Observe.Picture(), reset_picture_);
  EXPECT_EQ(section_.AmplitudePlissage, 7);
  EXPECT_EQ(section_.AmplitudeCassure, 8);
  EXPECT_EQ(section_.DecalageGranite, 9);
}

TEST_F(EventListTest, UnknownEntriesArePassedOverAndTheReplayGoesOn) {
  // The reference: the same two known events with nothing between them. The check that it differs
  // from the reset keeps the comparison below from passing when nothing is replayed at all.
  Load(WriteList("known.lst", kSedim + "\r\nDistension faible\r\n" + kSedim + "\r\n"));
  const Bitmap known = section_.Observe.Picture();
  ASSERT_NE(known, reset_picture_);
  Load(WriteList("mixed.lst",
                 kSedim + "\r\n?\r\nDistension faible\r\n\r\nDistension Faible\r\n" + kSedim));
  EXPECT_EQ(section_.Observe.Picture(), known);
  // Six lines: the base, "?", the extension, an empty line, the miswritten extension, and a last
  // sedimentation that counts although no line end follows it.
  EXPECT_EQ(section_.history.size(), 6u);
}

// The list in UTF-16, `little_endian` or not, with its mark, from its code page 1252 text.
std::string Utf16List(const std::string& cp1252, bool little_endian) {
  // The byte order mark, U+FEFF, written in the order of the units that follow.
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : cp1252) {
    // The lists here hold no byte from 0x80 to 0x9F, whose characters lie beyond U+00FF.
    const std::string unit{c, '\0'};
    // One byte becomes one unit of two: "S", 0x53, gives 53 00 in little-endian and 00 53 in
    // big-endian. The braces build the string from its two characters, so the zero byte is kept.
    bytes += little_endian ? unit : std::string{'\0', c};
  }
  return bytes;
}

TEST_F(EventListTest, AListTypedInUtf8OrUtf16LoadsAsTheSameListInCodePage1252) {
  const std::string cp1252 =
      kSedim + "\r\nCompression forte\r\n" + kSedim + "\r\nGranite centr\xE9\r\n";
  Load(WriteList("ansi.lst", cp1252));
  const Bitmap expected = section_.Observe.Picture();
  const Lines history = section_.history;
  // The accented labels after the first line must really be replayed for the comparison to mean
  // anything. If they were all unknown, every encoding would give the reset picture.
  ASSERT_NE(expected, reset_picture_);
  // As a Linux editor saves it, with LF alone, and as some Windows editors do, with a mark;
  // as Windows Notepad saves « Unicode », and its big-endian form.
  const std::string utf8 = "Sédimentation\nCompression forte\nSédimentation\nGranite centré\n";
  // The first two texts end their lines with LF and the UTF-16 ones with CR LF. Both the history
  // and the picture must match the code page 1252 list, so the entries are converted on loading,
  // not just recognised.
  for (const std::string& text :
       {utf8, "\xEF\xBB\xBF" + utf8, Utf16List(cp1252, true), Utf16List(cp1252, false)}) {
    Load(WriteList("unicode.lst", text));
    EXPECT_EQ(section_.history, history);
    EXPECT_EQ(section_.Observe.Picture(), expected);
  }
}

TEST_F(EventListTest, AListTypedInEnglishLabelsIsKeptAndReplayedInTheFrenchOnes) {
  // The same eight entries in both languages. Some are written alike in each, and the last names
  // no event and must come through untouched.
  const Lines french = {kSedim,
                        "Compression forte",
                        "Erosion",
                        kSedim,
                        "Distension faible",
                        "Granite centr\xE9",
                        "Granite",
                        "Coucou"};
  Load(WriteList("francais.lst", Text(EncodeLineList(french))));
  const Bitmap expected = section_.Observe.Picture();
  ASSERT_NE(expected, reset_picture_);
  const Lines english = {"Sedimentation",  "Compression strong", "Erosion", "Sedimentation",
                         "Extension weak", "Granite centred",    "Granite", "Coucou"};
  // Whatever the language the program speaks.
  for (const Language language : {Language::kFrench, Language::kEnglish}) {
    // Lasts for one turn of the loop. The history must hold the French labels even when the
    // program speaks English, since the replay and the saved lists use those.
    const testing::InLanguage in(language);
    Load(WriteList("english.lst", Text(EncodeLineList(english))));
    EXPECT_EQ(section_.history, french);
    EXPECT_EQ(section_.Observe.Picture(), expected);
    // The English name of the base layer also marks a file as a list, whatever its extension.
    EXPECT_TRUE(HoldsEventList(WriteList("english.txt", "Sedimentation\r\n")));
  }
}

TEST_F(EventListTest, TheHistoryShowsTheLabelsInTheLanguageOfTheRun) {
  const std::pair<std::string, std::string> kCases[] = {
      {kSedim, "Sedimentation"},
      {"Compression faible", "Compression weak"},
      {"Distension forte", "Extension strong"},
      {"Granite centr\xE9", "Granite centred"},
      // A line that names no event is shown as it is, even a word the catalogue knows.
      {"Aide", "Aide"},
  };
  for (const auto& [entry, english] : kCases) {
    // Checked before the switch to English, which ends with each turn, so every entry is first
    // seen in French.
    EXPECT_EQ(LabelShown(entry), entry);
    const testing::InLanguage in(Language::kEnglish);
    EXPECT_EQ(LabelShown(entry), english);
    // The way back: an English label gives its French one, and a word that names no event returns
    // unchanged.
    EXPECT_EQ(FrenchLabel(english), IsEventLabel(entry) ? entry : english);
  }
}

TEST_F(EventListTest, AFileHoldsAnEventListWhenItsFirstLineIsTheBaseLayers) {
  fs::create_directory(Path("folder.lst"));
  // Only the first line decides. It must be the base label in full, with or without a line end, in
  // any encoding that a load accepts; the label further down, or followed by more words, does not
  // count.
  const struct {
    const char* name;
    std::string text;
    bool list;
  } kCases[] = {
      {"code page 1252", kSedim + "\r\nErosion\r\n", true},
      {"the base layer alone, no terminator", kSedim, true},
      {"UTF-8 with its mark", "\xEF\xBB\xBFSédimentation\n", true},
      {"UTF-16", Utf16List(kSedim + "\r\nErosion\r\n", true), true},
      {"UTF-16, big-endian", Utf16List(kSedim + "\n", false), true},
      {"another first line", "Erosion\r\n" + kSedim + "\r\n", false},
      {"a label near the base layer's", kSedim + " forte\r\n", false},
      {"an empty line first", "\r\n" + kSedim + "\r\n", false},
      {"empty", "", false},
      {"a picture", "BM\x36\x00\x00\x00", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The same misleading name for every case, so the answer can come only from the contents.
    EXPECT_EQ(HoldsEventList(WriteList("copie.lst.txt", c.text)), c.list);
  }
  // A path that cannot be read answers no and throws nothing, unlike a read of the list itself.
  EXPECT_FALSE(HoldsEventList(Path("missing.txt")));
  EXPECT_FALSE(HoldsEventList(Path("folder.lst")));
}

TEST_F(EventListTest, AFailedLoadTellsAndLeavesTheResetSection) {
  // Nobody ever writes to this pipe, and a plain blocking open would wait for a writer for ever.
  // The load must fail instead of hanging.
  ASSERT_EQ(::mkfifo(Path("fifo.lst").c_str(), 0644), 0);
  fs::create_directory(Path("folder.lst"));
  std::string too_long;
  // The loop includes the capacity itself, so the list is exactly one line too long. Its lines are
  // valid events, which shows that a list over the limit is refused whole and not cut.
  for (std::size_t i = 0; i <= kLineListCapacity; ++i) too_long += "Compression\r\n";
  const fs::path failing[] = {Path("missing.lst"), Path("folder.lst"), Path("fifo.lst"),
                              // Opens, then fails on the first read.
                              "/proc/self/mem", WriteList("long.lst", too_long)};
  // Each failure must look the same to the user: the message, then the reset under the busy
  // cursor. The marks made before the load have to be gone, so a failed load does not keep the old
  // section.
  for (const fs::path& path : failing) {
    MarkTheSection();
    Load(path);
    EXPECT_EQ(outside_.calls,
              (Calls{kOpen, "InformationBox Chargement impossible", "BusyCursor", "NormalCursor"}))
        << path;
    // The entry of the reset stays: it is what the picture shows.
    EXPECT_EQ(section_.history, Lines{kSedim}) << path;
    EXPECT_EQ(section_.Observe.Picture(), reset_picture_) << path;
    EXPECT_FALSE(section_.annuler_enabled) << path;
  }
}

TEST_F(EventListTest, AListWithoutLinesKeepsTheBaseEntrySoTheNextEventIsSaved) {
  // The second text opens with byte 26, octal 032, which ends a list: what follows is ignored, so
  // it holds no lines either. Neither text is an error, and no message is shown.
  for (const std::string& text : {std::string(), std::string("\032") + kSedim + "\r\n"}) {
    MarkTheSection();
    Load(WriteList("empty.lst", text));
    EXPECT_EQ(outside_.calls, (Calls{kOpen, "BusyCursor", "NormalCursor"}));
    EXPECT_EQ(section_.history, Lines{kSedim});
    EXPECT_EQ(section_.Observe.Picture(), reset_picture_);

    // Goes on to a command and a save. Had the base entry been lost, the compression would come
    // first in the saved list, and a later load would never replay it.
    PlissaClick(section_, outside_);
    Answer(Path("saved.lst"));
    Sauver1Click(section_, outside_);
    EXPECT_EQ(ReadText(Path("saved.lst")), kSedim + "\r\nCompression\r\n");
  }
}

TEST_F(EventListTest, SavingALoadedListWritesItsLinesBack) {
  // Every oddity of the reader at once. "zzz" ends at the first CR, and the CR LF after it closes
  // an empty line; the 300 letters are cut to 255; byte 26 ends the list after "Compression", so
  // the erosion is dropped. The save then writes five lines, all with CR LF.
  Load(WriteList("odd.lst",
                 kSedim + "\nzzz\r\r\n" + std::string(300, 'x') + "\rCompression\032Erosion\r\n"));
  Answer(Path("saved.lst"));
  Sauver1Click(section_, outside_);
  EXPECT_EQ(ReadText(Path("saved.lst")),
            kSedim + "\r\nzzz\r\n\r\n" + std::string(255, 'x') + "\r\nCompression\r\n");
}

// Rebuilding a section.

TEST_F(EventListTest, AListSavedAfterEventCommandsRebuildsTheirPicture) {
  // One command and the label it must record. With the dialogue on, the choice picks the variant:
  // for the amplitudes 0 is weak and 2 strong, for the pluton 0 is centred.
  struct Command {
    void (*click)(Section&, Outside&);
    bool dialogue;
    int choice;
    std::string label;
  };
  // Every label of the replay, each used by a command that runs its operation.
  const Command commands[] = {
      {SedimClick, false, 1, kSedim},
      {PlissaClick, true, 0, "Compression faible"},
      {SedimClick, false, 1, kSedim},
      {CasseClick, true, 2, "Distension forte"},
      {GraniteClick, true, 0, "Granite centr\xE9"},
      {SedimClick, false, 1, kSedim},
      {NiveleClick, false, 1, "Erosion"},
      {PlissaClick, false, 1, "Compression"},
      {CasseClick, false, 1, "Distension"},
      {PlissaClick, true, 2, "Compression forte"},
      {CasseClick, true, 0, "Distension faible"},
      {SedimClick, false, 1, kSedim},
      {GraniteClick, false, 1, "Granite"},
  };
  Lines history = {kSedim};
  for (const Command& command : commands) {
    outside_.dialogue_mode = command.dialogue;
    // One number serves both questions, as a command here asks for an amplitude or for a position.
    outside_.amplitude_choice = command.choice;
    outside_.position_choice = command.choice;
    command.click(section_, outside_);
    history.push_back(command.label);
    // A refused command records nothing. Stopping here names the command at fault, where the
    // comparison of pictures at the end would only say that something differs.
    ASSERT_EQ(section_.history, history) << "refused: " << command.label;
  }
  const Bitmap picture = section_.Observe.Picture();
  Answer(Path("serie.lst"));
  Sauver1Click(section_, outside_);

  // Clears the section and sets parameters that the list never gives, so the values checked below
  // can come only from the replay.
  EffaceClick(section_, outside_);
  section_.AmplitudePlissage = 1;
  section_.AmplitudeCassure = 2;
  section_.DecalageGranite = 3;
  Load(Path("serie.lst"));
  EXPECT_EQ(section_.history, history);
  EXPECT_EQ(section_.Observe.Picture(), picture);
  // Each parameter keeps what the last event of its kind set: 45 from the strong compression, 15
  // from the weak extension, 0 from the last pluton, which is not centred.
  EXPECT_EQ(section_.AmplitudePlissage, 45);
  EXPECT_EQ(section_.AmplitudeCassure, 15);
  EXPECT_EQ(section_.DecalageGranite, 0);
  EXPECT_FALSE(section_.annuler_enabled);
}

TEST_F(EventListTest, TheReverseFaultAndTheTiltReplayAsTheirCommandsDrewAndRefusedOnesAsNothing) {
  // As in the test above, but the dialogue stays on throughout, so a choice of 1 gives the label
  // without an adjective.
  struct Command {
    void (*click)(Section&, Outside&);
    int choice;
    std::string label;
  };
  const Command commands[] = {
      {SedimClick, 1, kSedim},
      {FailleInverseClick, 0, "Faille inverse faible"},
      {SedimClick, 1, kSedim},
      {BasculementClick, 2, "Basculement fort"},
      {NiveleClick, 1, "Erosion"},
      {SedimClick, 1, kSedim},
      {FailleInverseClick, 1, "Faille inverse"},
      {BasculementClick, 0, "Basculement faible"},
      {FailleInverseClick, 2, "Faille inverse forte"},
      {BasculementClick, 1, "Basculement"},
  };
  outside_.dialogue_mode = true;
  Lines history = {kSedim};
  for (const Command& command : commands) {
    outside_.amplitude_choice = command.choice;
    command.click(section_, outside_);
    history.push_back(command.label);
    ASSERT_EQ(section_.history, history) << "refused: " << command.label;
  }
  const Bitmap picture = section_.Observe.Picture();
  Answer(Path("serie.lst"));
  Sauver1Click(section_, outside_);
  EffaceClick(section_, outside_);
  Load(Path("serie.lst"));
  EXPECT_EQ(section_.history, history);
  EXPECT_EQ(section_.Observe.Picture(), picture);

  // Stacked up to the highest surface, no tilt or fault is taken: the list keeps its lines and
  // its picture is that of the sedimentations alone.
  std::string sediments = kSedim;
  // With the first line that makes 13 sedimentations. The two refused events bring the history to
  // the 15 entries checked at the end.
  for (int i = 0; i < 12; ++i) sediments += "\r\n" + kSedim;
  Load(WriteList("haut.lst", sediments));
  const Bitmap high = section_.Observe.Picture();
  // Makes sure that the pile is high enough for both events to be refused even at the weak
  // amplitude. Otherwise the equal pictures below would prove nothing.
  ASSERT_FALSE(FailleInversePossible(high, 15));
  ASSERT_FALSE(BasculementPossible(high, 15));
  Load(WriteList("refus.lst", sediments + "\r\nFaille inverse faible\r\nBasculement faible\r\n"));
  EXPECT_EQ(section_.Observe.Picture(), high);
  EXPECT_EQ(section_.history.size(), 15u);
}

// A centred pluton is shifted by half the width of its picture. The plain one after it must bring
// the shift back to 0, not inherit it.
TEST_F(EventListTest, TheCentredPlutonSetsItsOffsetFromTheGranitePicture) {
  Load(WriteList("list.lst", kSedim + "\r\nGranite centr\xE9\r\n"));
  EXPECT_EQ(section_.DecalageGranite, section_.ImGranit.Width() / 2);
  Load(WriteList("list.lst", kSedim + "\r\nGranite centr\xE9\r\nGranite\r\n"));
  EXPECT_EQ(section_.DecalageGranite, 0);
}

// The step view: the picture after the first entries, from the textures in memory.

TEST_F(EventListTest, PictureAfterTheFirstEntriesIsWhatTheirListRebuildsAndTouchesNothing) {
  outside_.dialogue_mode = true;
  SedimClick(section_, outside_);
  outside_.amplitude_choice = 2;
  PlissaClick(section_, outside_);
  outside_.amplitude_choice = 0;
  CasseClick(section_, outside_);
  outside_.position_choice = 0;
  GraniteClick(section_, outside_);
  NiveleClick(section_, outside_);
  SedimClick(section_, outside_);
  // The base entry and six commands. The count shows that none was refused, so each step has
  // something to draw.
  ASSERT_EQ(section_.history.size(), 7u);
  // An entry that names no event, as a loaded list may hold; it changes no picture.
  section_.history.insert(section_.history.begin() + 3, "Compression tres forte");
  // A full copy to compare with at the end: asking for a step may change neither the history, the
  // picture, the parameters nor the undo state.
  const Section before = section_;
  const std::vector<std::uint8_t> snapshot = ReadFile(Path(kSnapshotName), 1 << 20);
  const std::set<fs::path> listing = Listing();
  // Every texture moved away from the folder: the step pictures come from memory.
  const char* const textures[] = {"Couche1.bmp", "Couche2.bmp", "Couche3.bmp",  "Granit.bmp",
                                  "Granit0.bmp", "Filon.bmp",   "Corneenne.bmp"};
  TempFolder away;
  for (const char* name : textures) fs::rename(Path(name), away.Path() / name);
  std::vector<Bitmap> steps;
  // Step pictures are asked for by number of entries, from 1, while the vector counts from 0: the
  // picture after count entries is steps[count - 1].
  for (std::size_t count = 1; count <= before.history.size(); ++count) {
    steps.push_back(PictureAfter(section_, count));
  }
  // A count beyond the end means the whole history.
  EXPECT_EQ(PictureAfter(section_, 100), section_.Observe.Picture());
  EXPECT_EQ(Listing().size(), listing.size() - std::size(textures));
  // The textures must be back before the next loop, whose new sections are reset from the folder.
  for (const char* name : textures) fs::rename(away.Path() / name, Path(name));

  for (std::size_t count = 1; count <= before.history.size(); ++count) {
    SCOPED_TRACE(count);
    // What "Charger" of a list of these entries rebuilds.
    Section loaded(folder_.Path());
    RecordingOutside quiet;
    loaded.Debut(quiet);
    loaded.history.assign(before.history.begin(),
                          before.history.begin() + static_cast<std::ptrdiff_t>(count));
    Rejouer(loaded);
    EXPECT_EQ(steps[count - 1], loaded.Observe.Picture());
    // Each event changes the picture; the unknown entry, fourth, does not.
    if (count > 1 && count != 4) {
      // Without this, a function that returned the same picture for every count could agree with a
      // replay that did the same.
      EXPECT_NE(steps[count - 1], steps[count - 2]);
    }
  }
  EXPECT_EQ(steps.front(), reset_picture_);
  EXPECT_EQ(steps.back(), before.Observe.Picture());

  EXPECT_EQ(section_.history, before.history);
  EXPECT_EQ(section_.Observe.Picture(), before.Observe.Picture());
  EXPECT_TRUE(section_.annuler_enabled);
  EXPECT_EQ(section_.AmplitudePlissage, before.AmplitudePlissage);
  EXPECT_EQ(section_.AmplitudeCassure, before.AmplitudeCassure);
  EXPECT_EQ(section_.DecalageGranite, before.DecalageGranite);
  // The snapshot file keeps its bytes, and the folder holds the same names as before: the steps
  // write nothing to disk.
  EXPECT_EQ(ReadFile(Path(kSnapshotName), 1 << 20), snapshot);
  EXPECT_EQ(Listing(), listing);
}

// Every label the replay runs, with the kind of event it names.
const std::pair<std::string, EventKind> kKinds[] = {
    {kSedim, EventKind::kSedimentation},
    {"Erosion", EventKind::kErosion},
    {"Compression faible", EventKind::kCompression},
    {"Compression", EventKind::kCompression},
    {"Compression forte", EventKind::kCompression},
    {"Distension faible", EventKind::kDistension},
    {"Distension", EventKind::kDistension},
    {"Distension forte", EventKind::kDistension},
    {"Granite", EventKind::kGranite},
    {"Granite centr\xE9", EventKind::kGranite},
    {"Faille inverse", EventKind::kFailleInverse},
    {"Faille inverse faible", EventKind::kFailleInverse},
    {"Faille inverse forte", EventKind::kFailleInverse},
    {"Basculement", EventKind::kBasculement},
    {"Basculement faible", EventKind::kBasculement},
    {"Basculement fort", EventKind::kBasculement},
    {"Granite avec aur\xE9ole", EventKind::kGraniteAureole},
    {"Granite centr\xE9 avec aur\xE9ole", EventKind::kGraniteAureole},
    {"Filon", EventKind::kFilon},
    {"Filon centr\xE9", EventKind::kFilon},
    {"Filon \xE0 gauche", EventKind::kFilon},
    {"Filon large", EventKind::kFilon},
    {"Filon large centr\xE9", EventKind::kFilon},
    {"Filon large \xE0 gauche", EventKind::kFilon},
};

TEST_F(EventListTest, KindOfNamesTheEventOfEveryLabelTheReplayRuns) {
  for (const auto& [label, kind] : kKinds) EXPECT_EQ(KindOf(label), kind) << label;
  // Near misses again, with words in the wrong order or without accents. The English base label is
  // unknown here too, as KindOf reads French labels only and a load translates them beforehand.
  // There is no label for a dyke on the right, since plain "Filon" means that place.
  for (const char* unknown : {"", "Granite centre", "compression", "Erosion ", "Sedimentation",
                              "Filon \xE0 droite", "Filon centr\xE9 large", "Filon a gauche",
                              "Granite avec aureole", "Granite avec aur\xE9ole centr\xE9"}) {
    EXPECT_EQ(KindOf(unknown), std::nullopt) << unknown;
  }
}

// On a picture of its own, with the section's textures, an entry draws what it draws on the
// section, which keeps its picture and the parameters that the replay sets on it.
TEST_F(EventListTest, ReplayEntryOnDrawsWhatReplayEntryDrawsAndLeavesTheSectionAlone) {
  // A folded base under a fresh layer, so that the labels meet real relief.
  section_.history = {kSedim, "Compression forte", kSedim};
  Rejouer(section_);
  section_.AmplitudePlissage = 7;
  section_.AmplitudeCassure = 8;
  section_.DecalageGranite = 9;
  const Bitmap picture = section_.Observe.Picture();
  for (const auto& [label, kind] : kKinds) {
    SCOPED_TRACE(label);
    // Each label starts again from the same state: the section is copied for one path and its
    // canvas alone for the other. The section passed along gives the textures, and its 7, 8 and 9
    // must survive every label.
    Section replayed = section_;
    ReplayEntry(replayed, label);
    Canvas canvas = section_.Observe;
    ReplayEntryOn(canvas, section_, label);
    EXPECT_EQ(canvas.Picture(), replayed.Observe.Picture());
    EXPECT_EQ(section_.Observe.Picture(), picture);
    EXPECT_EQ(section_.AmplitudePlissage, 7);
    EXPECT_EQ(section_.AmplitudeCassure, 8);
    EXPECT_EQ(section_.DecalageGranite, 9);
  }
}

// What an entry tells of itself against its replay, over the steps of random histories: where it
// tells, it tells whether the replay changes the picture, the same whether it is given the top
// rock rows or reads them, and every label tells on most pictures.
TEST_F(EventListTest, EntryChangesTellsWhetherTheReplayChangesThePicture) {
  // The English label is no event for the replay, so the answer is a firm no. An empty optional
  // does not equal false, so having nothing to tell would fail here.
  EXPECT_EQ(EntryChanges(section_.Observe, section_, "Sedimentation",
                         TopRockRows(section_.Observe.Picture())),
            false);
  // A fixed seed gives the same histories on every run, so a failure can be repeated.
  std::mt19937 random(5);
  // Counts, for each label, the pictures on which it gave an answer. A label that never did reads
  // as 0 in the last check and fails it.
  std::map<std::string, int> told_on;
  int pictures = 0;
  for (int history = 0; history < 8; ++history) {
    Canvas canvas = section_.Observe;
    for (int step = 0; step < 10; ++step, ++pictures) {
      // Taken once for each picture, before any label is tried, and shared by all of them.
      const std::vector<int> top = TopRockRows(canvas.Picture());
      for (const auto& [label, kind] : kKinds) {
        SCOPED_TRACE(label + ", history " + std::to_string(history) + ", step " +
                     std::to_string(step));
        const std::optional<bool> told = EntryChanges(canvas, section_, label, top);
        // The overload without the rows must agree even when there is no answer to give.
        EXPECT_EQ(EntryChanges(canvas, section_, label), told);
        Canvas replayed = canvas;
        ReplayEntryOn(replayed, section_, label);
        // No answer is allowed for some pictures, but a wrong one never is. The last check keeps
        // silence from becoming the rule.
        if (!told) continue;
        ++told_on[label];
        EXPECT_EQ(*told, replayed.Picture() != canvas.Picture());
      }
      // The canvas moves on by one random entry, whether or not it changes the picture, so later
      // steps meet ever more worked ground.
      ReplayEntryOn(canvas, section_, kKinds[random() % std::size(kKinds)].first);
    }
  }
  // Eight histories of ten steps give 80 pictures, so each label must have answered on at least
  // 41.
  for (const auto& [label, kind] : kKinds) EXPECT_GT(2 * told_on[label], pictures) << label;
}

// The dyke's labels and the pluton's with its aureole run their operations on the section as the
// entries before them left it; a dyke with no rock in its way draws nothing.
TEST_F(EventListTest, TheDykeAndTheAureoleLabelsReplayTheirOperations) {
  struct Case {
    std::string label;
    std::function<void(Section&)> run;
  };
  // The place and the width are captured by value, because the function returned is run after this
  // call has ended.
  auto dyke = [](FilonPlace place, int width) {
    return [place, width](Section& s) {
      // A failed check leaves only this function, not the test. The operation is then not drawn,
      // and the comparison of pictures follows.
      ASSERT_TRUE(FilonPossible(s.Observe.Picture(), s.ImFilon, place, width));
      Filon(s.Observe.Picture(), s.ImFilon, place, width);
    };
  };
  auto pluton = [](bool centred) {
    return [centred](Section& s) {
      // The summit is found once, on the picture before the pluton goes in, and serves both steps.
      // Pluton and aureole must share it and the offset, and the aureole comes second, on the
      // picture that holds the granite.
      int sommet = 0;
      ASSERT_TRUE(GranitPossible(s.Observe.Picture(), sommet));
      const int decalage = centred ? s.ImGranit.Width() / 2 : 0;
      PousseGranite(s.Observe, sommet, s.ImGranit, s.ImGranit0, decalage);
      Aureole(s.Observe.Picture(), sommet, s.ImGranit, s.ImGranit0, decalage, s.ImCorneenne);
    };
  };
  const Case kCases[] = {
      {"Filon", dyke(FilonPlace::kDroite, kFilonEtroit)},
      {"Filon centr\xE9", dyke(FilonPlace::kCentre, kFilonEtroit)},
      {"Filon \xE0 gauche", dyke(FilonPlace::kGauche, kFilonEtroit)},
      {"Filon large", dyke(FilonPlace::kDroite, kFilonLarge)},
      {"Filon large centr\xE9", dyke(FilonPlace::kCentre, kFilonLarge)},
      {"Filon large \xE0 gauche", dyke(FilonPlace::kGauche, kFilonLarge)},
      {"Granite avec aur\xE9ole", pluton(false)},
      {"Granite centr\xE9 avec aur\xE9ole", pluton(true)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The first two entries are replayed on a reset copy and the last operation is run by hand, so
    // only the label under test goes through two different paths.
    Section expected = section_.ResetCopy();
    expected.history = {kSedim, "Compression forte"};
    Rejouer(expected);
    c.run(expected);
    Load(WriteList("list.lst", kSedim + "\r\nCompression forte\r\n" + c.label + "\r\n"));
    EXPECT_EQ(section_.history, (Lines{kSedim, "Compression forte", c.label}));
    EXPECT_EQ(section_.Observe.Picture(), expected.Observe.Picture());
    // Two equal pictures would also agree if neither path drew anything, so the last entry must
    // have changed the one after the first two.
    EXPECT_NE(section_.Observe.Picture(), PictureAfter(section_, 2));
  }
  // All water in the dyke's way: the entry is passed over.
  section_.Observe.Picture() = Bitmap(401, 369, kBackground);
  ReplayEntry(section_, "Filon");
  EXPECT_EQ(section_.Observe.Picture(), Bitmap(401, 369, kBackground));
}

// The dyke's command and the pluton's with its aureole record labels whose replay draws their
// pictures again.
TEST_F(EventListTest, AListSavedAfterTheDykeAndAureoleCommandsRebuildsTheirPicture) {
  outside_.dialogue_mode = true;
  outside_.amplitude_choice = 2;
  PlissaClick(section_, outside_);
  outside_.position_choice = 0;
  outside_.avec_aureole = true;
  GraniteClick(section_, outside_);
  // Three places, narrow and wide, make six dykes. With the base, the compression, the pluton and
  // the last layer the history has ten entries, which shows that none was refused.
  for (const int place : {0, 1, 2}) {
    for (const bool large : {false, true}) {
      outside_.filon_place_choice = place;
      outside_.filon_large = large;
      FilonClick(section_, outside_);
    }
  }
  SedimClick(section_, outside_);
  ASSERT_EQ(section_.history.size(), 10u);
  // Kept before the section is cleared, since the loaded list is compared with them.
  const Lines history = section_.history;
  const Bitmap picture = section_.Observe.Picture();
  Answer(Path("serie.lst"));
  Sauver1Click(section_, outside_);
  EffaceClick(section_, outside_);
  Load(Path("serie.lst"));
  EXPECT_EQ(section_.history, history);
  EXPECT_EQ(section_.Observe.Picture(), picture);
}

// A base layer so thin that no pluton fits under it.
class ThinBaseTest : public EventListTest {
 protected:
  // A base height of 10 in the textures, where the other tests have 80.
  ThinBaseTest() : EventListTest(10) {}
};

TEST_F(ThinBaseTest, ARefusedPlutonSetsNothingAndDrawsNothing) {
  int sommet_granite = 0;
  // Makes sure that the base really is too thin, so that the refusal is what the test sees.
  ASSERT_FALSE(GranitPossible(reset_picture_, sommet_granite));
  section_.DecalageGranite = 7;
  Load(WriteList("list.lst", kSedim + "\r\nGranite\r\nGranite centr\xE9\r\n"));
  // The offset set before the load stays, so neither the plain nor the centred pluton stored its
  // own before being refused. Both lines remain in the history all the same.
  EXPECT_EQ(section_.DecalageGranite, 7);
  EXPECT_EQ(section_.Observe.Picture(), reset_picture_);
  EXPECT_EQ(section_.history.size(), 3u);
}

}  // namespace
}  // namespace terravel::event_list_test
