// SPDX-License-Identifier: GPL-3.0-or-later
// The replay as a teacher's batch runs it: the whole `terravel-lot rendre` process on a list of
// 32 767 entries, against a process of the same kind that only moves the whole picture as many
// times, warm. Processes of each kind are started in turn, the medians compared. Then the peak
// memory of `terravel-lot corriger` given lists of that length, as copy and as key.
// Usage: terravel_process_measures TERRAVEL_LOT
//        terravel_process_measures --plancher WIDTH COUNT   (the floor process itself)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratios.h"
#include "bench/scene.h"
#include "bench/table.h"
#include "bench/textures.h"
#include "platform/colour.h"
#include "platform/line_list.h"
#include "section/section.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixtures.h"

namespace terravel::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr int kEntries = static_cast<int>(kLineListCapacity);
constexpr int kWideWidth = 1600;
constexpr double kGoal = 2.0;
// The most memory a class's grading may take, whatever its lists, in mebibytes.
constexpr double kGradingMemoryGoal = 100;

// The floor: `count` memmoves of a picture `width` columns wide.
int Floor(int width, int count) {
  const std::size_t pixels = static_cast<std::size_t>(width) * kSectionHeight;
  std::vector<Colour> from(pixels, kBackground), to(pixels);
  for (int i = 0; i < count; ++i) {
    std::memmove(to.data(), from.data(), pixels * sizeof(Colour));
    // The copy is used, so that it is made every time.
    asm volatile("" : : "r"(to.data()) : "memory");
  }
  return to[pixels / 2] == kBackground ? 0 : 1;
}

// Runs `argv` in `folder` to its end; its time in seconds, or a negative time on a failure.
double Timed(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  const Clock::time_point t0 = Clock::now();
  testing::Child child(argv, folder, {});
  for (;;) {
    if (const std::optional<int> status = child.Exited()) {
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      return *status == 0 ? seconds : -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Runs `argv` in `folder` to its end; the peak of its resident memory in mebibytes, or a negative
// number when it could not be run.
double PeakMebibytes(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    // The report's messages are not what is measured.
    if (std::freopen((folder / "messages.txt").c_str(), "w", stderr) == nullptr) _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return -1;
  }
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// `corriger` of a copy of the longest list against an exercise's key, then of that list as the
// key too: the grading's memory stays bounded whatever the lists' length.
bool GradingMemory(const std::filesystem::path& lot) {
  std::printf("\n== « terravel-lot corriger » avec des listes de %s entrées : mémoire de pointe\n",
              Count(kEntries).c_str());
  testing::TempFolder folder;
  WriteProgramTextures(folder.Path(), ProgramWidth());
  WriteLineListFile(folder.Path() / "longue.lst", LessonList(kEntries));
  if (PeakMebibytes({lot.string(), "exercice", "--graine", "1", "corrige.lst", "modele.bmp"},
                    folder.Path()) < 0) {
    std::cerr << "L'exercice n'a pas pu être tiré.\n";
    return false;
  }
  bool all_met = true;
  const struct {
    const char* name;
    std::vector<std::string> lists;
  } kCases[] = {
      {"copie de 32 767 lignes", {"corrige.lst", "longue.lst", "corrige.lst"}},
      {"corrigé et copie de 32 767 lignes", {"longue.lst", "longue.lst", "corrige.lst"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> argv = {lot.string(), "corriger"};
    argv.insert(argv.end(), c.lists.begin(), c.lists.end());
    argv.insert(argv.end(), {"--rapport", "rapport.html", "--csv", "notes.csv", "--dossier", "."});
    const double peak = PeakMebibytes(argv, folder.Path());
    if (peak < 0) {
      std::cerr << "« corriger » a échoué.\n";
      return false;
    }
    const bool met = peak <= kGradingMemoryGoal;
    all_met = all_met && met;
    std::printf("%-36s %8.1f Mio   objectif ≤ %.0f Mio   %s\n", c.name, peak, kGradingMemoryGoal,
                met ? "oui" : "NON");
  }
  return all_met;
}

int Run(const std::filesystem::path& lot, const std::filesystem::path& self) {
  std::printf(
      "\n== Le rejeu de %s entrées, processus entier : « terravel-lot rendre » contre un "
      "processus de %s memmove chauds de l'image (médianes de %d)\n",
      Count(kEntries).c_str(), Count(kEntries).c_str(), kRuns);
  bool all_met = true;
  for (const int width : {ProgramWidth(), kWideWidth}) {
    testing::TempFolder folder;
    WriteProgramTextures(folder.Path(), width);
    WriteLineListFile(folder.Path() / "lecon.lst", LessonList(kEntries));
    std::vector<double> replay, floor;
    for (int i = 0; i < kRuns; ++i) {
      replay.push_back(Timed({lot.string(), "rendre", "lecon.lst", "coupe.bmp", "--dossier", "."},
                             folder.Path()));
      floor.push_back(
          Timed({self.string(), "--plancher", std::to_string(width), std::to_string(kEntries)},
                folder.Path()));
    }
    if (*std::min_element(replay.begin(), replay.end()) < 0 ||
        *std::min_element(floor.begin(), floor.end()) < 0) {
      std::cerr << "Un processus a échoué.\n";
      return 1;
    }
    const double replay_seconds = MedianOf(replay);
    const double floor_seconds = MedianOf(floor);
    const double ratio = replay_seconds / floor_seconds;
    const bool met = ratio <= kGoal;
    all_met = all_met && met;
    std::printf("W = %-5d  rejeu %8.1f ms   plancher %8.1f ms   %5.2f ×   objectif ≤ %.2f ×   %s\n",
                width, replay_seconds * 1e3, floor_seconds * 1e3, ratio, kGoal,
                met ? "oui" : "NON");
  }
  all_met = GradingMemory(lot) && all_met;
  std::cout << (all_met ? "\nTous les objectifs sont tenus.\n"
                        : "\nDes objectifs ne sont pas tenus : voir bench/README.md.\n");
  return 0;
}

}  // namespace
}  // namespace terravel::bench

int main(int argc, char** argv) {
  using namespace terravel::bench;
  if (argc == 4 && std::string(argv[1]) == "--plancher") {
    return Floor(std::stoi(argv[2]), std::stoi(argv[3]));
  }
  if (argc != 2) {
    std::cerr << "usage : " << argv[0] << " TERRAVEL-LOT\n";
    return 2;
  }
  try {
    return Run(std::filesystem::absolute(argv[1]), std::filesystem::read_symlink("/proc/self/exe"));
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
