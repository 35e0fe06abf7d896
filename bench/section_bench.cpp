// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of the cross-section, timed against the physical floor of an operation that
// touches every pixel once: one memmove of the whole picture, measured in the same run. Prints
// the console report, then one table of ratios per width.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "bench/ratios.h"
#include "bench/scene.h"
#include "bench/textures.h"
#include "files/event_list.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/line_list.h"
#include "platform/simd.h"
#include "section/aureole.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/sedimentation.h"
#include "section/tilt.h"
#include "tests/support/recording_outside.h"

namespace terravel::bench {
namespace {

// A teacher's picture for a projector, beside the program's own section.
constexpr int kWideWidth = 1600;

constexpr int kRepetitions = 5;
// The lists replayed: a long lesson, and the most entries a list loads.
constexpr int kShortList = 1000;
constexpr int kLongList = static_cast<int>(kLineListCapacity);
constexpr int kLongListRepetitions = 3;
// Of measured time per repetition. An iteration also spends untimed work, the restore of the
// picture at least, which is several times the time of the quickest operations.
constexpr double kMinSeconds = 0.1;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// Times `apply` alone from the picture `start`. Each iteration first puts `start` back into the
// working picture with one memmove of the whole picture, timed as well: that is the floor the
// ratios are taken against, measured in the same iterations, so that whatever else the machine
// is doing weighs on both alike. `raw` is the floor timed in each iteration that some measures
// are held to (nullptr: none): the raw read of the undo, the memmoves of the replay. `ready` is
// what an iteration needs untimed.
// The time of an iteration is read around `apply` only (manual time): no pause of the timer.
template <typename Apply, typename Raw, typename Ready>
void TimeAlone(benchmark::State& state, Scene& scene, const Bitmap& start, Apply apply, Raw raw,
               Ready ready) {
  double memmove_seconds = 0;
  double raw_seconds = 0;
  for (auto _ : state) {
    ready();
    const Clock::time_point t0 = Clock::now();
    scene.Restore(start);
    benchmark::ClobberMemory();
    const Clock::time_point t1 = Clock::now();
    if constexpr (!std::is_same_v<Raw, std::nullptr_t>) raw();
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    apply();
    benchmark::ClobberMemory();
    const Clock::time_point t3 = Clock::now();
    memmove_seconds += Since(t0, t1);
    raw_seconds += Since(t1, t2);
    state.SetIterationTime(Since(t2, t3));
  }
  state.counters[kMemmoveCounter] =
      benchmark::Counter(memmove_seconds, benchmark::Counter::kAvgIterations);
  if constexpr (!std::is_same_v<Raw, std::nullptr_t>) {
    state.counters[kRawCounter] =
        benchmark::Counter(raw_seconds, benchmark::Counter::kAvgIterations);
  }
}

template <typename Apply>
void TimeAlone(benchmark::State& state, Scene& scene, const Bitmap& start, Apply apply) {
  TimeAlone(state, scene, start, apply, nullptr, [] {});
}

// The writes the snapshot is compared with, each of the same bytes in one write. On ext4, the
// replacement of a file's content, by truncation or by a rename over it, starts its writeback
// at once; an overwrite in place or a new file does not.
void WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (::close(fd) != 0 || !written) throw Error("Écriture brute impossible.");
}

int Open(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
  if (fd < 0) throw Error("Écriture brute impossible.");
  return fd;
}

// The file's content replaced through truncation.
void TruncatingWrite(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteAll(Open(path, O_CREAT | O_TRUNC), bytes);
}

// The same bytes written again over themselves.
void InPlaceWrite(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteAll(Open(path, O_CREAT), bytes);
}

// A file that did not exist: the one before is removed first, untimed.
void NewFileWrite(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteAll(Open(path, O_CREAT | O_EXCL), bytes);
}

// The floor of the undo: the whole file read into a buffer of its size, in one read.
void RawRead(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error("Lecture brute impossible.");
  const bool read = ::read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (::close(fd) != 0 || !read) throw Error("Lecture brute impossible.");
}

// How a loop of `lanes` columns runs here: "16 colonnes (AVX-512)".
std::string LanesLoop(int lanes) {
  const Simd simd = lanes == 16 ? Simd::kAvx512 : lanes == 8 ? Simd::kAvx2 : Simd::kSse2;
  return std::to_string(lanes) + " colonnes (" + SimdName(simd) + ")";
}

// The processor's name, as the kernel gives it, with its family and model, which tell its
// generation apart where the name does not ("AMD EPYC" for several).
std::string ProcessorName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, name = "inconnu", family, model;
  auto value = [&line] { return line.substr(line.find(':') + 2); };
  while (std::getline(cpuinfo, line) && line.find(':') != std::string::npos) {
    if (line.starts_with("model name")) name = value();
    if (line.starts_with("cpu family")) family = value();
    if (line.starts_with("model\t")) model = value();
  }
  if (!family.empty()) name += " (famille " + family + ", modèle " + model + ")";
  return name;
}

// So that the figures of two machines can be set side by side: which processor, and which loop
// each operation takes on it, the loops being chosen when the program starts.
void PrintMachine(std::ostream& out) {
  out << "\n== Processeur : " << ProcessorName() << ", " << std::thread::hardware_concurrency()
      << " processeurs ; extensions choisies à l'exécution jusqu'à " << SimdName(SimdHere()) << "\n"
      << "compression                       " << LanesLoop(PixelLanesHere()) << "\n"
      << "sédimentation sur un relief       " << LanesLoop(PixelLanesHere()) << "\n"
      << "basculement, auréole              " << LanesLoop(PixelLanesHere()) << "\n"
      << "instantané (lignes de 24 bits)    " << SimdName(BgrRowSimd())
      << (BgrRowSimd() == Simd::kSse2 ? ", un pixel à la fois" : "") << "\n"
      << "distension, rejeu                 memmove de la glibc, choisi par elle\n"
      << "autres opérations, relevés        code x86-64 de base (SSE2)\n";
}

class Suite {
 public:
  void Register(Scene& scene);
  const std::vector<Measure>& Measures() const { return measures_; }

 private:
  template <typename Body>
  benchmark::internal::Benchmark* Add(const Scene& scene, const std::string& key,
                                      const std::string& label, Goal goal, Body body,
                                      int entries = 0, double factor = kOperationGoal) {
    const std::string name = std::to_string(scene.Width()) + "/" + key;
    measures_.push_back({name, label, goal, factor, scene.Width(), entries});
    return benchmark::RegisterBenchmark(name.c_str(), body)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(kMinSeconds)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }

  std::vector<Measure> measures_;
};

void Suite::Register(Scene& scene) {
  Section& section = scene.GetSection();
  Canvas& observe = section.Observe;
  const Bitmap& folded = scene.Folded();
  const Bitmap& layered = scene.Layered();

  // The states must call for the case each benchmark names.
  const SurfacePair relief = CoteMaxMin(folded);
  int sommet_granite = 0;
  if (relief.Flat() || !SedimPossible(relief, section.ImSedim2.Height()) ||
      !NivelPossible(relief, folded.Height()) || !GranitPossible(folded, sommet_granite)) {
    throw Error("La coupe plissée des mesures n'appelle pas les opérations voulues.");
  }

  Add(scene, "sedimentation", "sédimentation sur un relief", Goal::kOperation,
      [&, relief](benchmark::State& state) {
        TimeAlone(state, scene, folded,
                  [&] { Sedimentation(observe, relief, section.ImSedim2, section.ImSedim3); });
      });

  Add(scene, "erosion", "érosion d'un relief", Goal::kOperation,
      [&, relief](benchmark::State& state) {
        TimeAlone(state, scene, folded, [&] { Nivelage(observe, relief); });
      });

  Add(
      scene, "compression", "compression, " + LanesLoop(PixelLanesHere()), Goal::kOperation,
      [&](benchmark::State& state) {
        TimeAlone(state, scene, layered, [&] { Plissage(observe, kStandardAmplitude); });
      },
      0, kMoveGoal);
  // What the processors with fewer extensions run: SSE2, the floor of every x86-64, and AVX2
  // where this one has AVX-512.
  for (int lanes = 4; lanes < PixelLanesHere(); lanes *= 2) {
    Add(
        scene, "compression-" + std::to_string(lanes), "compression, " + LanesLoop(lanes),
        Goal::kOperation,
        [&, lanes](benchmark::State& state) {
          TimeAlone(state, scene, layered,
                    [&] { Plissage(observe, kStandardAmplitude, lanes, GroupRowsHere()); });
        },
        0, lanes == 4 ? kSse2MoveGoal : kMoveGoal);
  }

  Add(
      scene, "distension", "distension", Goal::kOperation,
      [&](benchmark::State& state) {
        TimeAlone(state, scene, folded,
                  [&] { benchmark::DoNotOptimize(Cassure(observe, kStandardAmplitude)); });
      },
      0, kMoveGoal);

  // The events of the menu alone: one pass over the picture each, as the distension.
  Add(
      scene, "faille-inverse", "faille inverse", Goal::kOperation,
      [&](benchmark::State& state) {
        TimeAlone(state, scene, folded,
                  [&] { benchmark::DoNotOptimize(FailleInverse(observe, kStandardAmplitude)); });
      },
      0, kMoveGoal);
  Add(
      scene, "basculement", "basculement", Goal::kOperation,
      [&](benchmark::State& state) {
        TimeAlone(state, scene, folded, [&] { Basculement(observe, kStandardAmplitude); });
      },
      0, kMoveGoal);

  Add(scene, "pluton", "pluton granitique", Goal::kOperation,
      [&, sommet_granite](benchmark::State& state) {
        TimeAlone(state, scene, folded, [&] {
          PousseGranite(observe, sommet_granite, section.ImGranit, section.ImGranit0, 0);
        });
      });

  // The dyke, wide and centred, with its test, and the pluton with its aureole.
  if (!FilonPossible(folded, section.ImFilon, FilonPlace::kCentre, kFilonLarge)) {
    throw Error("La coupe plissée des mesures refuse le filon.");
  }
  Add(
      scene, "filon", "filon large centré, avec son test", Goal::kOperation,
      [&](benchmark::State& state) {
        TimeAlone(state, scene, folded, [&] {
          Bitmap& picture = observe.Picture();
          if (FilonPossible(picture, section.ImFilon, FilonPlace::kCentre, kFilonLarge)) {
            Filon(picture, section.ImFilon, FilonPlace::kCentre, kFilonLarge);
          }
        });
      },
      0, kMoveGoal);
  Add(
      scene, "pluton-aureole", "pluton granitique avec auréole", Goal::kOperation,
      [&, sommet_granite](benchmark::State& state) {
        TimeAlone(state, scene, folded, [&] {
          PousseGranite(observe, sommet_granite, section.ImGranit, section.ImGranit0, 0);
          Aureole(observe.Picture(), sommet_granite, section.ImGranit, section.ImGranit0, 0,
                  section.ImCorneenne);
        });
      },
      0, kMoveGoal);

  Add(scene, "scan", "relevé de la surface", Goal::kOperation, [&](benchmark::State& state) {
    TimeAlone(state, scene, folded,
              [&] { benchmark::DoNotOptimize(CoteMaxMin(observe.Picture())); });
  });

  Add(scene, "granite-scan", "test du pluton", Goal::kOperation, [&](benchmark::State& state) {
    int sommet = 0;
    TimeAlone(state, scene, folded,
              [&] { benchmark::DoNotOptimize(GranitPossible(observe.Picture(), sommet)); });
  });

  // The snapshot and its floors run one after the other rather than in the same iterations:
  // on ext4 replacing a file's content starts its writeback at once, and one write's
  // writeback would slow the other down.
  const std::size_t snapshot_bytes = EncodeBmp(folded).size();
  auto write_floor = [&](const std::string& key, const std::string& label, Goal goal,
                         void (*write)(const std::filesystem::path&,
                                       const std::vector<std::uint8_t>&),
                         bool fresh) {
    Add(scene, key, label, goal, [&, snapshot_bytes, write, fresh, key](benchmark::State& state) {
      const std::vector<std::uint8_t> same_size(snapshot_bytes, 0x5A);
      const std::filesystem::path path = scene.Folder() / (key + ".bin");
      TimeAlone(
          state, scene, folded, [&] { write(path, same_size); }, nullptr,
          [&] {
            if (fresh) std::filesystem::remove(path);
          });
    });
  };
  write_floor("new-file-write", "écriture d'un fichier neuf", Goal::kNewFile, NewFileWrite, true);
  write_floor("in-place-write", "écriture en place des mêmes octets", Goal::kWriteFloor,
              InPlaceWrite, false);
  write_floor("truncating-write", "écriture par troncature (O_TRUNC)", Goal::kWriteFloor,
              TruncatingWrite, false);

  Add(scene, "snapshot", "instantané (codage et écriture)", Goal::kSnapshot,
      [&](benchmark::State& state) {
        TimeAlone(state, scene, folded, [&] { section.SauveTempo(); });
      });

  Add(scene, "undo", "relecture de l'instantané (Annuler)", Goal::kUndo,
      [&](benchmark::State& state) {
        scene.Restore(folded);
        section.SauveTempo();
        const std::filesystem::path path = section.Folder() / kSnapshotName;
        std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
        testing::RecordingOutside outside;
        // Each undo takes its entry off the history and disables itself, after which it does
        // nothing: the entry and a snapshot of the same picture are made again, untimed, before
        // each.
        TimeAlone(
            state, scene, folded, [&] { AnnulerClick(section, outside); },
            [&] { RawRead(path, bytes); },
            [&] {
              section.history.emplace_back(kSedimentation);
              section.SauveTempo();
            });
        if (!outside.calls.empty() || observe.Picture() != folded) {
          state.SkipWithError("L'instantané n'a pas été relu tel quel.");
        }
      });

  // The replay of a loaded list, from the reset picture that the load starts it on.
  for (const int entries : {kShortList, kLongList}) {
    Add(
        scene, "replay-" + std::to_string(entries), "rejeu de " + Count(entries) + " entrées",
        Goal::kReplay,
        [&, list = LessonList(entries), entries](benchmark::State& state) {
          // The floor: as many memmoves of the whole picture as entries, warm, in the same
          // iterations.
          TimeAlone(
              state, scene, scene.Reset(), [&] { Rejouer(section); },
              [&] {
                for (int i = 0; i < entries; ++i) {
                  scene.Restore(scene.Reset());
                  benchmark::ClobberMemory();
                }
              },
              [&] { section.history = list; });
        },
        entries)
        ->Repetitions(entries == kLongList ? kLongListRepetitions : kRepetitions);
  }
}

}  // namespace
}  // namespace terravel::bench

int main(int argc, char** argv) {
  using namespace terravel::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<std::unique_ptr<Scene>> scenes;
  Suite suite;
  try {
    for (const int width : {ProgramWidth(), kWideWidth}) {
      scenes.push_back(std::make_unique<Scene>(width));
      suite.Register(*scenes.back());
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }

  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintMachine(std::cout);
  const bool all_met = PrintRatios(std::cout, suite.Measures(), reporter);
  std::cout << (all_met ? "\nTous les objectifs sont tenus.\n"
                        : "\nDes objectifs ne sont pas tenus : voir bench/README.md.\n");
  benchmark::Shutdown();
  return 0;
}
