// SPDX-License-Identifier: GPL-3.0-or-later
// Ways to replace the snapshot "Dernier.Bmp", written before every event, compared on the file
// system the program runs on. Only the first two keep the previous snapshot whole when a write
// fails or is killed; the others are measured to know what that guarantee costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "tests/support/fixtures.h"

namespace terravel::bench {
namespace {

constexpr char kName[] = "Dernier.Bmp";
constexpr char kTemporary[] = ".terravel-bench0";

// The snapshot of a section of the program's width.
const std::vector<std::uint8_t>& Snapshot() {
  static const std::vector<std::uint8_t> bytes = EncodeBmp(testing::Patterned(401, 369));
  return bytes;
}

void Check(bool ok, benchmark::State& state, const char* what) {
  if (!ok) state.SkipWithError(what);
}

void WriteAll(int fd, benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Snapshot();
  Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), state,
        "write");
}

int OpenUnnamed(int folder, benchmark::State& state) {
  const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  Check(fd >= 0, state, "O_TMPFILE");
  return fd;
}

void LinkUnnamed(int fd, int folder, const char* name, benchmark::State& state) {
  const std::string entry = "/proc/self/fd/" + std::to_string(fd);
  Check(::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, entry.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0,
        state, "linkat");
}

// A named temporary file, renamed over the old snapshot.
void RenameOver(int folder, benchmark::State& state) {
  const int fd = ::openat(folder, kTemporary, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  Check(fd >= 0, state, "open");
  WriteAll(fd, state);
  ::close(fd);
  Check(::renameat(folder, kTemporary, folder, kName) == 0, state, "rename");
}

// An unnamed file, named for the instant before it is renamed over the old snapshot.
void UnnamedLinkedThenRenamed(int folder, benchmark::State& state) {
  const int fd = OpenUnnamed(folder, state);
  WriteAll(fd, state);
  LinkUnnamed(fd, folder, kTemporary, state);
  ::close(fd);
  Check(::renameat(folder, kTemporary, folder, kName) == 0, state, "rename");
}

// An unnamed file, named, then exchanged with the old snapshot, which is then removed. At every
// instant "Dernier.Bmp" is the old snapshot or the new one, whole.
void UnnamedLinkedThenExchanged(int folder, benchmark::State& state) {
  const int fd = OpenUnnamed(folder, state);
  WriteAll(fd, state);
  LinkUnnamed(fd, folder, kTemporary, state);
  ::close(fd);
  Check(::renameat2(folder, kTemporary, folder, kName, RENAME_EXCHANGE) == 0, state, "exchange");
  Check(::unlinkat(folder, kTemporary, 0) == 0, state, "unlink");
}

// Unsafe: between the removal and the link there is no snapshot at all.
void RemoveThenLinkUnnamed(int folder, benchmark::State& state) {
  const int fd = OpenUnnamed(folder, state);
  WriteAll(fd, state);
  ::unlinkat(folder, kName, 0);
  LinkUnnamed(fd, folder, kName, state);
  ::close(fd);
}

// Unsafe: likewise, with a named temporary file.
void RemoveThenRename(int folder, benchmark::State& state) {
  const int fd = ::openat(folder, kTemporary, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  Check(fd >= 0, state, "open");
  WriteAll(fd, state);
  ::close(fd);
  ::unlinkat(folder, kName, 0);
  Check(::renameat(folder, kTemporary, folder, kName) == 0, state, "rename");
}

// Unsafe: a write that fails part way leaves a cut snapshot.
void OverwriteInPlace(int folder, benchmark::State& state) {
  const int fd = ::openat(folder, kName, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  Check(fd >= 0, state, "open");
  WriteAll(fd, state);
  ::close(fd);
}

// Safe too: the snapshot before the last, kept under the temporary name, is written over in
// place, then exchanged; the previous snapshot is never touched. Nothing is allocated or freed.
void SpareWrittenOverThenExchanged(int folder, benchmark::State& state) {
  const int fd = ::openat(folder, kTemporary, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  Check(fd >= 0, state, "open");
  WriteAll(fd, state);
  ::close(fd);
  Check(::renameat2(folder, kTemporary, folder, kName, RENAME_EXCHANGE) == 0, state, "exchange");
}

template <void (*Replace)(int, benchmark::State&)>
void BM_Replace(benchmark::State& state) {
  const testing::TempFolder folder;
  const int fd = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  WriteFileReplacing(folder.Path() / kName, Snapshot(), Sync::kNo);
  for (auto _ : state) Replace(fd, state);
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Snapshot().size()));
}

// The program's writer itself, as the list save and export call it, and unsynced.
void BM_Writer(benchmark::State& state) {
  const testing::TempFolder folder;
  const Sync sync = state.range(0) ? Sync::kToDisk : Sync::kNo;
  for (auto _ : state) WriteFileReplacing(folder.Path() / kName, Snapshot(), sync);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Snapshot().size()));
}

// The snapshot's writer, which keeps the snapshot before the last to write over.
void BM_Rewriter(benchmark::State& state) {
  const testing::TempFolder folder;
  FileRewriter rewriter;
  for (auto _ : state) rewriter.Write(folder.Path() / kName, Snapshot());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Snapshot().size()));
}

void Options(benchmark::internal::Benchmark* b) {
  b->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Replace<RenameOver>)->Name("safe/named temporary, rename over")->Apply(Options);
BENCHMARK(BM_Replace<UnnamedLinkedThenRenamed>)
    ->Name("safe/O_TMPFILE, linkat, rename over")
    ->Apply(Options);
BENCHMARK(BM_Replace<UnnamedLinkedThenExchanged>)
    ->Name("safe/O_TMPFILE, linkat, exchange, remove the old")
    ->Apply(Options);
BENCHMARK(BM_Replace<SpareWrittenOverThenExchanged>)
    ->Name("safe/the one before written over, exchange")
    ->Apply(Options);
BENCHMARK(BM_Replace<RemoveThenLinkUnnamed>)
    ->Name("unsafe/O_TMPFILE, remove, linkat")
    ->Apply(Options);
BENCHMARK(BM_Replace<RemoveThenRename>)
    ->Name("unsafe/named temporary, remove, rename")
    ->Apply(Options);
BENCHMARK(BM_Replace<OverwriteInPlace>)->Name("unsafe/overwrite in place")->Apply(Options);
BENCHMARK(BM_Writer)->Name("writer/no sync")->Arg(0)->Apply(Options);
BENCHMARK(BM_Rewriter)->Name("writer/snapshot, the one before written over")->Apply(Options);
BENCHMARK(BM_Writer)->Name("writer/list or export, synced")->Arg(1)->Apply(Options);

}  // namespace
}  // namespace terravel::bench

BENCHMARK_MAIN();
