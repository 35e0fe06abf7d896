// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/event_list.h"
#include "files/own_files.h"
#include "platform/colour.h"
#include "section/compression.h"
#include "section/granite.h"
#include "section/section.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel {
namespace {

using testing::Child;
using testing::FindProgram;
using testing::RecordingOutside;
using testing::TempFolder;
using testing::XServer;

// Polls `ready` every 50 ms for up to `seconds`.
template <typename Ready>
bool Eventually(Ready ready, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// With no window manager the 1024 x 768 screen has the window at ((1024 - 639) div 2,
// (768 - 479) div 2), the picture 24 pixels from its left; its top lies below the menu bar.
constexpr int kPictureLeft = 192 + 24;
constexpr int kWindowTop = 144;

// Where the picture stands on a screen, in screen pixels, `scale` of them to a picture pixel.
struct Placement {
  int left;
  int window_top;
  int scale = 1;
};
constexpr Placement kPlacement{kPictureLeft, kWindowTop};

class OnAnXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!FindProgram(tool)) GTEST_SKIP() << tool << " n'est pas installé";
    }
    x.emplace();
    ASSERT_TRUE(x->Running());
  }

  void Start(const std::string& program_file = TERRAVEL_PROGRAM,
             std::vector<std::string> environment = {}, std::vector<std::string> args = {}) {
    environment.push_back("DISPLAY=" + x->Display());
    environment.push_back("QT_QPA_PLATFORM=xcb");
    args.insert(args.begin(), program_file);
    program.emplace(args, folder.Path(), environment);
  }
  void Xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    x->Run(args);
  }
  bool WindowShown(const std::string& title) const {
    return !x->Run({"xdotool", "search", "--onlyvisible", "--name", title}).empty();
  }

  // The top of the working picture on the screen, when the screen shows it whole at its place.
  // Every picture pixel must fill its whole block of screen pixels: nothing is smoothed.
  std::optional<int> PictureTop(const Bitmap& expected, Placement at = kPlacement) const {
    const Bitmap screen = x->Screenshot();
    const int s = at.scale;
    for (int top = at.window_top + 26 * s; top < at.window_top + (26 + 80) * s; ++top) {
      bool same = true;
      for (int y = 0; same && y < expected.Height() * s; ++y) {
        for (int xx = 0; same && xx < expected.Width() * s; ++xx) {
          same = screen.Pixel(at.left + xx, top + y) == expected.Pixel(xx / s, y / s);
        }
      }
      if (same) return top;
    }
    return std::nullopt;
  }
  bool BackgroundAt(int x_on_screen, int y_on_screen) const {
    return x->Screenshot().Pixel(x_on_screen, y_on_screen) == kBackground;
  }

  std::optional<XServer> x;
  TempFolder folder;
  std::optional<Child> program;
};

// The reset picture the program shows at start.
Bitmap ResetPicture(const std::filesystem::path& folder) {
  Section section(folder);
  RecordingOutside outside;
  section.Debut(outside);
  return section.Observe.Picture();
}

TEST_F(OnAnXServer, ProgramOpensOnTheResetSectionAndTheModelViewEndsWhereverTheButtonIsReleased) {
  testing::WriteTextures(folder.Path());
  const Bitmap picture = ResetPicture(folder.Path());
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  std::optional<int> top;
  ASSERT_TRUE(Eventually([&] { return (top = PictureTop(picture)).has_value(); }))
      << "the blue water above the base layer, at the picture's place";

  // A point of the water, which the model view replaces by the window's background.
  const int px = kPictureLeft + 100;
  const int py = *top + 50;
  const std::string sx = std::to_string(px), sy = std::to_string(py);

  // Left press on the picture, release outside the window.
  Xdotool({"mousemove", sx, sy, "mousedown", "1"});
  ASSERT_TRUE(Eventually([&] { return !BackgroundAt(px, py); })) << "the model view";
  Xdotool({"mousemove", "5", "5"});
  Xdotool({"mouseup", "1"});
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture) == top; }));

  // A right release while the left is held ends the model view at once.
  Xdotool({"mousemove", sx, sy, "mousedown", "1"});
  ASSERT_TRUE(Eventually([&] { return !BackgroundAt(px, py); }));
  Xdotool({"mousedown", "3"});
  Xdotool({"mouseup", "3"});
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture) == top; }));
  Xdotool({"mouseup", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(PictureTop(picture), top) << "the later left release changes nothing";
  EXPECT_FALSE(program->Exited());
}

// Whether the running program has the sound library in its memory.
bool SoundLoaded(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libQt6Multimedia") != std::string::npos) return true;
  }
  return false;
}

// Whether `program` links the sound library itself, which would load it before the first frame.
bool LinksSoundLibrary(const std::filesystem::path& program) {
  std::ifstream file(program, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return bytes.find("libQt6Multimedia") != std::string::npos;
}

TEST_F(OnAnXServer, ProgramLoadsTheSoundSystemAfterItsFirstFrameWithoutAClick) {
  const std::filesystem::path run = std::filesystem::path(TERRAVEL_PROGRAM).parent_path();
  EXPECT_FALSE(LinksSoundLibrary(TERRAVEL_PROGRAM));
  testing::WriteTextures(folder.Path());
  std::filesystem::copy_file(run / "Sedime.Wav", folder.Path() / "Sedime.Wav");
  const Bitmap picture = ResetPicture(folder.Path());
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  std::optional<int> top;
  ASSERT_TRUE(Eventually([&] { return (top = PictureTop(picture)).has_value(); }));
  EXPECT_TRUE(Eventually([&] { return SoundLoaded(program->Pid()); }));

  // "Sédimentation", 10 pixels below the top of the window's client area, 26 above the picture.
  const int client_top = *top - 26;
  Xdotool({"mousemove", std::to_string(192 + 456 + 84), std::to_string(client_top + 10 + 16),
           "click", "1"});
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture) != top; })) << "the new layer";
  EXPECT_FALSE(program->Exited());
}

TEST_F(OnAnXServer, ProgramWithoutItsTexturesEndsOnceTheErrorBoxIsClosed) {
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Erreur$"); }));
  EXPECT_FALSE(program->Exited());
  Xdotool({"search", "--onlyvisible", "--name", "^Erreur$", "windowfocus", "--sync"});
  Xdotool({"key", "Return"});
  ASSERT_TRUE(Eventually([&] { return program->Exited().has_value(); }));
  EXPECT_EQ(program->Exited(), 0);
}

// Screen points of the window as the test screen shows it, with no window manager.
constexpr int kMenuFichier[] = {221, 152};
constexpr int kSedimButton[] = {192 + 456 + 84, 144 + 18 + 10 + 16};
constexpr int kEffaceButton[] = {192 + 456 + 84, 144 + 18 + 380 + 16};

TEST_F(OnAnXServer, AfterAFileDialogTheNextClickReachesItsButton) {
  testing::WriteTextures(folder.Path());
  TempFolder home;
  const std::filesystem::path documents = home.Path() / "Documents";
  std::filesystem::create_directories(documents);
  // Files of the names typed below, so that the name completion has something to offer.
  std::filesystem::copy_file(folder.Path() / "Couche1.bmp", documents / "coupe.bmp");
  std::ofstream(documents / "liste.lst") << "S\xE9"
                                            "dimentation\r\nS\xE9"
                                            "dimentation\r\n";
  const Bitmap reset = ResetPicture(folder.Path());
  Start(TERRAVEL_PROGRAM,
        {"HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + (home.Path() / ".config").string()});
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  ASSERT_TRUE(Eventually([&] { return PictureTop(reset).has_value(); }));

  auto click = [&](const int(&at)[2]) {
    Xdotool({"mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "1"});
  };
  struct Case {
    const char* title;
    int item_y;  // the item of the Fichier menu
    const char* name;
    bool asks_to_replace;
  };
  const Case cases[] = {
      {"^Chargement d'une liste", 173, "liste.lst", false},
      {"^Sauvegarde de la liste", 195, "liste.lst", true},
      {"^Exporter l'image$", 217, "coupe.bmp", true},
      {"^Chargement d'un mod", 239, "coupe.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A layer more, so that "Retour début" has something to undo.
    click(kSedimButton);
    ASSERT_TRUE(Eventually([&] { return !PictureTop(reset).has_value(); }));

    click(kMenuFichier);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click({270, c.item_y});
    ASSERT_TRUE(Eventually([&] { return WindowShown(c.title); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool({"type", c.name});
    Xdotool({"key", "Return"});
    if (c.asks_to_replace) {
      // The question over the dialog, answered "Oui" from the keyboard.
      std::string box;
      ASSERT_TRUE(Eventually([&] {
        const std::string found = x->Run({"xdotool", "search", "--onlyvisible", "--name", c.title});
        if (std::count(found.begin(), found.end(), '\n') < 2) return false;
        box = found.substr(found.rfind('\n', found.size() - 2) + 1);
        box.pop_back();
        return true;
      }));
      Xdotool({"windowfocus", "--sync", box});
      Xdotool({"key", "alt+o"});
    }
    ASSERT_TRUE(Eventually([&] { return !WindowShown(c.title); }));
    // The name completion, if it came back now, would stand over the window.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    click(kEffaceButton);
    EXPECT_TRUE(Eventually([&] { return PictureTop(reset).has_value(); }, 5))
        << "the click on Retour début reached its button";
  }
  // Opened again, each dialog offers its last name; what is typed replaces it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("again: ") + c.title);
    click(kMenuFichier);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click({270, c.item_y});
    ASSERT_TRUE(Eventually([&] { return WindowShown(c.title); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool({"type", c.asks_to_replace ? "autre" : c.name});
    Xdotool({"key", "Return"});
    EXPECT_TRUE(Eventually([&] { return !WindowShown(c.title); }, 5));
    if (WindowShown(c.title)) Xdotool({"key", "Escape"});
  }
  EXPECT_TRUE(std::filesystem::exists(documents / "autre.lst"));
  EXPECT_TRUE(std::filesystem::exists(documents / "autre.bmp"));
  EXPECT_FALSE(WindowShown("^Erreur$"));
  EXPECT_FALSE(program->Exited());
}

// Dialogue mode driven from the keyboard: the arrows move the selection, Tab comes back to it
// from OK, and Enter applies the choice shown.
TEST_F(OnAnXServer, OptionsDialogByKeyboardAppliesTheChoiceShown) {
  testing::WriteTextures(folder.Path());
  // The same commands on a copy of the textures give the pictures to expect.
  TempFolder copy;
  for (const char* name : {"Couche1.bmp", "Couche2.bmp", "Couche3.bmp", "Granit.bmp", "Granit0.bmp",
                           "Filon.bmp", "Corneenne.bmp"}) {
    std::filesystem::copy_file(folder.Path() / name, copy.Path() / name);
  }
  Section expected(copy.Path());
  RecordingOutside answers;
  answers.dialogue_mode = true;
  expected.Debut(answers);
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  ASSERT_TRUE(Eventually([&] { return PictureTop(expected.Observe.Picture()).has_value(); }));

  auto click = [&](int x_on_screen, int y_on_screen) {
    Xdotool({"mousemove", std::to_string(x_on_screen), std::to_string(y_on_screen), "click", "1"});
  };
  // Options, then Dialogue, by their letters: the menu bar's titles lie where its font puts them.
  Xdotool({"search", "--onlyvisible", "--name", "^Terravel \\(sp", "windowfocus", "--sync"});
  Xdotool({"key", "alt+o"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdotool({"key", "d"});

  struct Case {
    const char* what;
    int button_y;  // the command's button, on the screen
    std::vector<std::string> keys;
    void (*command)(Section&, Outside&);
    int amplitude_choice, position_choice;
  };
  const Case cases[] = {
      {"Compression, Down: forte", 144 + 18 + 50 + 16, {"Down"}, PlissaClick, 2, 1},
      {"Pluton, Up: centrée", 144 + 18 + 170 + 16, {"Up"}, GraniteClick, 2, 0},
      {"Pluton, Tab Tab Down: décalée",
       144 + 18 + 170 + 16,
       {"Tab", "Tab", "Down"},
       GraniteClick,
       2,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(192 + 456 + 84, c.button_y);
    ASSERT_TRUE(Eventually([&] { return WindowShown("^Options$"); }));
    Xdotool({"search", "--onlyvisible", "--name", "^Options$", "windowfocus", "--sync"});
    for (const std::string& key : c.keys) Xdotool({"key", key});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(Eventually([&] { return !WindowShown("^Options$"); }));
    answers.amplitude_choice = c.amplitude_choice;
    answers.position_choice = c.position_choice;
    c.command(expected, answers);
    EXPECT_TRUE(Eventually([&] { return PictureTop(expected.Observe.Picture()).has_value(); }))
        << "the picture of the choice shown when Enter was pressed";
  }
}

// F1 opens the help whole on the screen, not over the menu bar at (0, 0); Escape closes it.
TEST_F(OnAnXServer, F1OpensTheHelpWholeOnTheScreenAndEscapeClosesIt) {
  testing::WriteTextures(folder.Path());
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  Xdotool({"search", "--onlyvisible", "--name", "^Terravel \\(sp", "windowfocus", "--sync"});
  Xdotool({"key", "F1"});
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Aide de Terravel$"); }));
  // "X Y WIDTH HEIGHT" of the help window.
  std::istringstream geometry(x->Run({"xdotool", "search", "--onlyvisible", "--name",
                                      "^Aide de Terravel$", "getwindowgeometry", "--shell"}));
  int left = -1, top = -1, width = 0, height = 0;
  for (std::string line; std::getline(geometry, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::stoi(line.substr(eq + 1));
    if (key == "X") left = value;
    if (key == "Y") top = value;
    if (key == "WIDTH") width = value;
    if (key == "HEIGHT") height = value;
  }
  EXPECT_GT(width, 200);
  EXPECT_GT(height, 200);
  EXPECT_TRUE(left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)
      << left << "," << top << " " << width << " x " << height;
  EXPECT_FALSE(left == 0 && top == 0);
  Xdotool({"search", "--onlyvisible", "--name", "^Aide de Terravel$", "windowfocus", "--sync"});
  Xdotool({"key", "Escape"});
  EXPECT_TRUE(Eventually([&] { return !WindowShown("^Aide de Terravel$"); }));
  EXPECT_FALSE(program->Exited());
}

// The space bar held on the picture shows the model for as long as it is held, its repeats
// included, as the left button does.
TEST_F(OnAnXServer, SpaceBarHeldOnThePictureShowsTheModelUntilReleased) {
  testing::WriteTextures(folder.Path());
  const Bitmap picture = ResetPicture(folder.Path());
  Start();
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  std::optional<int> top;
  ASSERT_TRUE(Eventually([&] { return (top = PictureTop(picture)).has_value(); }));
  const int px = kPictureLeft + 100;
  const int py = *top + 50;

  // A click on the history, then Tab: the picture has the focus.
  Xdotool({"mousemove", std::to_string(kEffaceButton[0]), "460", "click", "1"});
  Xdotool({"key", "Tab"});
  Xdotool({"keydown", "space"});
  ASSERT_TRUE(Eventually([&] { return !BackgroundAt(px, py); })) << "the model view";
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_FALSE(BackgroundAt(px, py)) << "still there while the key repeats";
  Xdotool({"keyup", "space"});
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture) == top; }));
  EXPECT_FALSE(program->Exited());
}

class OnAHighDensityScreen : public OnAnXServer {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!FindProgram(tool)) GTEST_SKIP() << tool << " n'est pas installé";
    }
    // 800 x 600 once every length is doubled.
    x.emplace("1600x1200");
    ASSERT_TRUE(x->Running());
  }
};

TEST_F(OnAHighDensityScreen, KeepsTheLayoutAndShowsEachPicturePixelAsASharpBlock) {
  testing::WriteTextures(folder.Path());  // random colours: any smoothing shows
  const Bitmap picture = ResetPicture(folder.Path());
  Start(TERRAVEL_PROGRAM, {"QT_SCALE_FACTOR=2"});
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  // The window centred at (80, 60) of the 800 x 600 logical screen, the picture 24 further.
  const Placement doubled{2 * (80 + 24), 2 * 60, 2};
  EXPECT_TRUE(Eventually([&] { return PictureTop(picture, doubled).has_value(); }));
}

// What `cmake --install` gives, in a prefix of its own.
class Installed : public OnAnXServer {
 protected:
  void SetUp() override {
    OnAnXServer::SetUp();
    if (IsSkipped()) return;
    Child install({"cmake", "--install", TERRAVEL_BUILD_DIR, "--prefix", prefix.Path().string()},
                  "/", {});
    ASSERT_TRUE(Eventually([&] { return install.Exited().has_value(); }, 60));
    ASSERT_EQ(install.Exited(), 0);
  }
  // The installed command started as a pupil would, from a home folder of its own.
  void StartInstalled(std::vector<std::string> environment, std::vector<std::string> args = {}) {
    environment.push_back("HOME=" + home.Path().string());
    Start((prefix.Path() / "bin/terravel").string(), environment, args);
  }

  TempFolder prefix, home;
};

TEST_F(Installed, ProgramPreparesTheUsersFolderWithWhatItReadsAndFindsItsDataThere) {
  const std::filesystem::path p = prefix.Path();
  for (const char* file :
       {"bin/terravel", "bin/terravel-lot", "libexec/terravel/terravel",
        "libexec/terravel/libterravel_sound.so", "share/terravel/Couche1.bmp",
        "share/terravel/GEOLOGIE.HLP", "share/applications/fr.terravel.Terravel.desktop",
        "share/metainfo/fr.terravel.Terravel.metainfo.xml",
        "share/icons/hicolor/32x32/apps/fr.terravel.Terravel.png",
        "share/icons/hicolor/128x128/apps/fr.terravel.Terravel.png",
        "share/icons/hicolor/scalable/apps/fr.terravel.Terravel.svg",
        "share/mime/packages/fr.terravel.Terravel.xml", "share/man/man1/terravel-lot.1.gz",
        "share/man/fr/man1/terravel-lot.1.gz", "share/bash-completion/completions/terravel-lot"}) {
    EXPECT_TRUE(std::filesystem::exists(p / file)) << file;
  }
  const std::pair<const char*, std::vector<std::string>> validators[] = {
      {"desktop-file-validate", {(p / "share/applications/fr.terravel.Terravel.desktop").string()}},
      {"appstreamcli",
       {"validate", "--pedantic", "--no-net",
        (p / "share/metainfo/fr.terravel.Terravel.metainfo.xml").string()}},
  };
  for (const auto& [tool, args] : validators) {
    const std::optional<std::filesystem::path> found = FindProgram(tool);
    if (!found) continue;
    std::vector<std::string> argv{found->string()};
    argv.insert(argv.end(), args.begin(), args.end());
    Child check(argv, "/", {});
    ASSERT_TRUE(Eventually([&] { return check.Exited().has_value(); }, 60));
    EXPECT_EQ(check.Exited(), 0) << tool;
  }

  // A pupil's list, named from where the pupil stands, as a double click in the file manager
  // or a command line gives it; the program then moves to its working folder. A relative
  // XDG_DATA_HOME is no data folder: the XDG rules say to ignore it.
  std::ofstream(folder.Path() / "essai.lst", std::ios::binary)
      << "S\xE9"
         "dimentation\r\nCompression\r\nDistension\r\n";
  StartInstalled({"XDG_DATA_HOME=donnees"}, {"essai.lst"});
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  const std::filesystem::path work = home.Path() / ".local/share/terravel";
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "donnees"));
  EXPECT_EQ(std::filesystem::status(work).permissions(), std::filesystem::perms::owner_all);
  // The list replayed on the installed textures: the program read them in its working folder
  // and loaded the list as "Charger" would.
  Section loaded(work);
  RecordingOutside outside;
  ChargerListe(loaded, outside, folder.Path() / "essai.lst");
  ASSERT_EQ(loaded.history.size(), 3u);
  ASSERT_NE(loaded.Observe.Picture(), ResetPicture(work));
  EXPECT_TRUE(Eventually([&] { return PictureTop(loaded.Observe.Picture()).has_value(); }));
  EXPECT_FALSE(WindowShown("^Erreur$"));
  EXPECT_FALSE(WindowShown("^Information$"));

  // Nothing copied that the program does not read: its data files, its window's icons, and the
  // snapshot it writes.
  std::set<std::string> expected(std::begin(kDataFileNames), std::end(kDataFileNames));
  expected.insert({"terravel-32.png", "terravel-128.png", kSnapshotName});
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(work)) {
    found.insert(entry.path().filename().string());
  }
  found.insert(kSnapshotName);
  EXPECT_EQ(found, expected);
}

// The window is tied to its menu entry: the desktop matches the entry's StartupWMClass with the
// window's WM_CLASS, and the dock shows the entry's name and icon.
TEST_F(Installed, WindowsClassIsTheOneItsMenuEntryNames) {
  if (!FindProgram("xprop")) GTEST_SKIP() << "xprop n'est pas installé";
  std::ifstream entry(prefix.Path() / "share/applications/fr.terravel.Terravel.desktop");
  std::string line, wm_class;
  while (std::getline(entry, line)) {
    if (line.starts_with("StartupWMClass=")) wm_class = line.substr(line.find('=') + 1);
  }
  ASSERT_FALSE(wm_class.empty()) << "the entry names no StartupWMClass";

  StartInstalled({});
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Terravel \\(sp"); }));
  // A search can fail while another window of the program comes and goes (the one that loads
  // the busy cursor after the first frame): searched again until it names one.
  std::string window;
  ASSERT_TRUE(Eventually([&] {
    window = x->Run({"xdotool", "search", "--onlyvisible", "--name", "^Terravel \\(sp"});
    window = window.substr(0, window.find('\n'));
    return !window.empty();
  }));
  EXPECT_EQ(x->Run({"xprop", "-id", window, "WM_CLASS"}),
            "WM_CLASS(STRING) = \"terravel\", \"" + wm_class + "\"\n");
}

// A working folder that cannot be made is said in a box, which a start from the menu shows, and
// the program ends without a window.
TEST_F(Installed, ProgramSaysInABoxWhyItsFolderCannotBeMadeAndEnds) {
  std::ofstream(home.Path() / ".local") << "un fichier, pas un dossier";
  StartInstalled({"XDG_DATA_HOME="});
  ASSERT_TRUE(Eventually([&] { return WindowShown("^Erreur$"); }));
  EXPECT_FALSE(WindowShown("^Terravel"));
  Xdotool({"search", "--onlyvisible", "--name", "^Erreur$", "windowfocus", "--sync"});
  Xdotool({"key", "Return"});
  ASSERT_TRUE(Eventually([&] { return program->Exited().has_value(); }));
  EXPECT_EQ(program->Exited(), 1);
  EXPECT_FALSE(std::filesystem::exists(home.Path() / ".local/share"));
}

}  // namespace
}  // namespace terravel
