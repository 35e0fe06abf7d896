// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a pupil meets it, against a bare Qt window of the same widgets (bare_window),
// each under an Xvfb of its own: the time from start to the first frame that shows the
// picture, the peak memory, and the time from a click on a button to the change of the
// picture's pixels. Prints each figure, its floor and their ratio.
// Usage: terravel_x_measures PROGRAM BARE_WINDOW

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/table.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixtures.h"

namespace terravel::bench {
namespace {

using Clock = std::chrono::steady_clock;
using testing::Child;
using testing::TempFolder;
using testing::XServer;

constexpr int kStarts = 9;           // of each program, taken in turn
constexpr int kClickRounds = 3;      // processes of each program, taken in turn
constexpr int kClicksPerRound = 20;  // "Sédimentation" and "Annuler" in turn
constexpr double kStartGoal = 1.1;
constexpr double kMemoryGoal = 1.1;
constexpr double kClickGoal = 1.3;

// With no window manager the window of 639 x 479 stands centred on the 1024 x 768 screen; its
// picture 24 pixels from its left edge and 26 below the top of the area under the menu bar.
constexpr int kWindowLeft = (1024 - 639) / 2;
constexpr int kWindowTop = (768 - 479) / 2;
constexpr int kPictureLeft = kWindowLeft + 24;
constexpr int kPictureHeight = 369;
constexpr unsigned long kWater = 0x0000FF;

class Screen {
 public:
  explicit Screen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) return;
    // The first use of the XTest extension asks the server for it: a round trip that the first
    // click of the first program measured would count, and no other click.
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    XTestQueryExtension(display_, &event_base, &error_base, &major, &minor);
  }
  ~Screen() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool Open() const { return display_ != nullptr; }

  // One column of screen pixels, `height` of them from `top`.
  std::vector<unsigned long> Column(int x, int top, int height) const {
    std::vector<unsigned long> column;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, top, 1,
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return column;
    for (int y = 0; y < height; ++y) column.push_back(XGetPixel(image, 0, y) & 0xFFFFFF);
    XDestroyImage(image);
    return column;
  }

  // The top of the picture once a frame shows its water: 40 rows of it in a column.
  std::optional<int> PictureTop() const {
    const int top = kWindowTop;
    const std::vector<unsigned long> column = Column(kPictureLeft + 100, top, 120);
    int run = 0;
    for (int y = 0; y < static_cast<int>(column.size()); ++y) {
      run = column[static_cast<std::size_t>(y)] == kWater ? run + 1 : 0;
      if (run == 40) return top + y - 39;
    }
    return std::nullopt;
  }

  void Click(int x, int y) const {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

 private:
  Display* display_;
};

struct Program {
  std::string name;
  std::filesystem::path file;
};

// The peak of the process's resident memory, in kibibytes.
double PeakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  }
  return 0;
}

// The data files of the program's folder, copied into a folder of the disk where it may write
// its snapshot.
void CopyData(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".bmp" || extension == ".Wav" || extension == ".HLP") {
      std::filesystem::copy_file(entry.path(), to / entry.path().filename());
    }
  }
}

struct Started {
  std::optional<Child> child;
  double seconds = 0;
  int picture_top = 0;
};

// Starts `program` in `folder` and waits for its first frame.
void Start(const Program& program, const std::filesystem::path& folder, const XServer& x,
           const Screen& screen, Started& s) {
  const Clock::time_point t0 = Clock::now();
  s.child.emplace(std::vector<std::string>{program.file.string()}, folder,
                  std::vector<std::string>{"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"});
  const Clock::time_point end = t0 + std::chrono::seconds(20);
  for (;;) {
    if (const std::optional<int> top = screen.PictureTop()) {
      s.picture_top = *top;
      break;
    }
    if (Clock::now() > end) throw std::runtime_error(program.name + " ne montre pas son image.");
  }
  s.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Clicks {
  std::vector<double> seconds;
  std::vector<double> by_button[2];  // "Sédimentation", "Annuler"
  double first = 0;
};

// Clicks "Sédimentation" and "Annuler" in turn, each time from the press until a column of the
// picture changes.
void Click(const Started& s, const Screen& screen, Clicks& clicks, bool first_process) {
  const int client_top = s.picture_top - 26;
  const int x = kWindowLeft + 456 + 84;
  const int column_x = kPictureLeft + 200;
  for (int i = 0; i < kClicksPerRound; ++i) {
    const int y = client_top + (i % 2 == 0 ? 10 : 340) + 16;
    const std::vector<unsigned long> before =
        screen.Column(column_x, s.picture_top, kPictureHeight);
    const Clock::time_point t0 = Clock::now();
    screen.Click(x, y);
    const Clock::time_point end = t0 + std::chrono::seconds(5);
    while (screen.Column(column_x, s.picture_top, kPictureHeight) == before) {
      if (Clock::now() > end) throw std::runtime_error("Le clic n'a pas changé l'image.");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (first_process && i == 0) {
      clicks.first = seconds;
    } else {
      clicks.seconds.push_back(seconds);
      clicks.by_button[i % 2].push_back(seconds);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool Line(const std::string& what, const std::string& value, const std::string& floor, double ratio,
          double goal) {
  const bool met = ratio <= goal;
  std::cout << Cell(what, 44) << Cell(value, 10) << Cell(floor, 10)
            << Cell(Format("%.2f ×", ratio), 8) << Cell(Format("≤ %.2f × la nue", goal), 16)
            << (met ? "oui" : "NON") << '\n';
  return met;
}

void Detail(const std::string& what, double seconds, double floor_seconds) {
  std::cout << Cell(what, 44) << Cell(Format("%.2f ms", seconds * 1e3), 10)
            << Cell(Format("%.2f ms", floor_seconds * 1e3), 10)
            << Cell(Format("%.2f ×", seconds / floor_seconds), 8) << '\n';
}

int Run(const Program& terravel, const Program& bare) {
  XServer x;
  if (!x.Running()) throw std::runtime_error("Xvfb n'a pas démarré.");
  const Screen screen(x.Display());
  if (!screen.Open()) throw std::runtime_error("Pas de connexion au serveur X.");

  // Start-up and memory, in turn, each process in a fresh folder. The third is the program
  // copied away from its sound module, which it then never loads: its memory is the program's
  // before the sound libraries come in after the first frame.
  const TempFolder silent_folder;
  const Program silent{"Terravel sans son", silent_folder.Path() / terravel.file.filename()};
  std::filesystem::copy_file(terravel.file, silent.file);
  std::vector<double> start[3], memory[3];
  const Program* programs[3] = {&terravel, &bare, &silent};
  for (int i = 0; i < kStarts; ++i) {
    for (int p = 0; p < 3; ++p) {
      TempFolder folder;
      if (p != 1) CopyData(terravel.file.parent_path(), folder.Path());
      Started s;
      Start(*programs[p], folder.Path(), x, screen, s);
      start[p].push_back(s.seconds);
      // What it holds once settled after its first frame.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      memory[p].push_back(PeakMemory(s.child->Pid()));
    }
  }

  // Clicks, in turn.
  Clicks clicks[2];
  for (int round = 0; round < kClickRounds; ++round) {
    for (int p = 0; p < 2; ++p) {
      TempFolder folder;
      if (p == 0) CopyData(terravel.file.parent_path(), folder.Path());
      Started s;
      Start(*programs[p], folder.Path(), x, screen, s);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Click(s, screen, clicks[p], round == 0);
    }
  }

  const double start_ms[2] = {MedianOf(start[0]) * 1e3, MedianOf(start[1]) * 1e3};
  const double memory_mib[3] = {MedianOf(memory[0]) / 1024, MedianOf(memory[1]) / 1024,
                                MedianOf(memory[2]) / 1024};
  const double click_ms[2] = {MedianOf(clicks[0].seconds) * 1e3, MedianOf(clicks[1].seconds) * 1e3};
  std::printf(
      "\n== Le programme sous Xvfb, contre une fenêtre Qt nue des mêmes contrôles "
      "(médianes de %d démarrages, de %d clics)\n",
      kStarts, kClickRounds * kClicksPerRound - 1);
  std::cout << Cell("mesure", 44) << Cell("Terravel", 10) << Cell("nue", 10) << Cell("rapport", 8)
            << Cell("objectif", 16) << "tenu\n";
  bool met = Line("démarrage jusqu'à la première image", Format("%.1f ms", start_ms[0]),
                  Format("%.1f ms", start_ms[1]), start_ms[0] / start_ms[1], kStartGoal);
  met = Line("mémoire au plus haut (VmHWM)", Format("%.1f Mio", memory_mib[0]),
             Format("%.1f Mio", memory_mib[1]), memory_mib[0] / memory_mib[1], kMemoryGoal) &&
        met;
  std::cout << Cell("  avant le chargement du son", 44)
            << Cell(Format("%.1f Mio", memory_mib[2]), 10)
            << Cell(Format("%.1f Mio", memory_mib[1]), 10)
            << Cell(Format("%.2f ×", memory_mib[2] / memory_mib[1]), 8) << '\n';
  met = Line("clic jusqu'à l'image changée", Format("%.2f ms", click_ms[0]),
             Format("%.2f ms", click_ms[1]), click_ms[0] / click_ms[1], kClickGoal) &&
        met;
  Detail("  dont « Sédimentation » (son, instantané)", MedianOf(clicks[0].by_button[0]),
         MedianOf(clicks[1].by_button[0]));
  Detail("  dont « Annuler » (relecture)", MedianOf(clicks[0].by_button[1]),
         MedianOf(clicks[1].by_button[1]));
  Detail("  premier clic", clicks[0].first, clicks[1].first);
  std::cout << (met ? "\nTous les objectifs sont tenus.\n"
                    : "\nDes objectifs ne sont pas tenus : voir bench/README.md.\n");
  return 0;
}

}  // namespace
}  // namespace terravel::bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage : " << argv[0] << " PROGRAMME FENÊTRE_NUE\n";
    return 2;
  }
  try {
    return terravel::bench::Run({"Terravel", std::filesystem::absolute(argv[1])},
                                {"La fenêtre nue", std::filesystem::absolute(argv[2])});
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
