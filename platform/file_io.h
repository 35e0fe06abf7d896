// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terravel {

// The file of `folder` whose name equals `name` without regard to letter case; `name` itself
// when no file matches. The exact name wins when it exists.
std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name);

// Reads a regular file from its start, handing each chunk read to `take` until the end of the
// file or until `take` gives false. Throws Error, in French, when the file cannot be opened or
// read; a directory, a device or a FIFO is refused without waiting on it.
void ReadFileChunks(const std::filesystem::path& path,
                    const std::function<bool(std::span<const std::uint8_t>)>& take);

// Whether the regular file at `path` holds exactly `bytes`, read and compared a chunk at a time,
// each chunk still in the cache when it is compared; a file of another size is read no further
// than its first chunk. Throws Error, in French, as ReadFileChunks does.
bool FileHolds(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Reads a whole file. Throws Error, in French, when it cannot be opened or read, when it holds
// more than `max_bytes`, or when the memory left cannot hold it.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, std::size_t max_bytes);
// The same into `bytes`, whose memory serves again when the file has not grown. On a failure
// `bytes` holds whatever was read.
void ReadFileInto(const std::filesystem::path& path, std::size_t max_bytes,
                  std::vector<std::uint8_t>& bytes);

// How far a replacing write goes before it returns.
enum class Sync {
  // The new file is in place for every program; a power cut may still lose it.
  kNo,
  // The new file and its folder entry are on the disk (fsync) before the write returns.
  kToDisk,
};

// Replaces the content of `path` by `bytes`, so that a failed or killed write leaves the previous
// file whole. The target is first followed through its links to the file they name. A FIFO or a
// character device there is written into directly. A regular file, or no file, is replaced: the
// bytes go to a temporary file of the same folder, unnamed where the file system allows, which
// takes the target's place only once complete. The new file keeps only the read and write bits of
// the one it replaces; a new file gets the user's umask. Any other kind of file (a folder, a
// socket, a block device) is refused and nothing is written. Synced, the file takes its place as
// WriteFilesReplacing's do, and its folder is first rid of the temporary files killed writes
// left there (RemoveStaleTemporaries); unsynced (the snapshot), here, and a kill may leave the
// old content under a temporary name. Throws Error, in French, on any failure, a reader of a
// FIFO that stops early included, whatever is done with SIGPIPE.
void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        Sync sync = Sync::kToDisk);

// Replaces one file again and again, each time as WriteFileReplacing(path, bytes, Sync::kNo)
// does, so that a failed or killed write leaves the previous content whole, but at the cost of a
// write in place: the file each write swaps out is kept, locked, under a temporary name of its
// folder, and the next content is written over it before the two swap names again. That spare
// goes when the writer does; a killed program leaves it to RemoveStaleTemporaries. Only a regular
// file reached without links, whose folder can swap names, gets a spare; any other target is
// written as WriteFileReplacing writes it. A power cut may leave the file part old, part new.
class FileRewriter {
 public:
  FileRewriter();
  ~FileRewriter();
  // A spare belongs to one writer: a copy starts without one, an assigned writer keeps its own.
  FileRewriter(const FileRewriter&);
  FileRewriter& operator=(const FileRewriter&);
  FileRewriter(FileRewriter&&) noexcept;
  FileRewriter& operator=(FileRewriter&&) noexcept;

  // Throws Error, in French, as WriteFileReplacing does.
  void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

 private:
  struct Spare;
  // The write by a new file, whose place the target's old file leaves as the next spare.
  void WriteAfresh(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

  std::unique_ptr<Spare> spare_;
};

struct FileToWrite {
  std::filesystem::path path;
  std::span<const std::uint8_t> bytes;
};

// Replaces several files as one: each as WriteFileReplacing would, but none takes its place
// before all are complete, so that a failure replaces none, and then all take their places in a
// child process that a kill of this one does not stop: a killed write replaces all or none. The
// FIFOs and devices among them are written first. The names are taken under a lock on their
// folders, so that two programs writing the same files at once leave the files of one of them.
void WriteFilesReplacing(std::span<const FileToWrite> files, Sync sync = Sync::kToDisk);

// The temporary files of a replacing write have names of this form, ".terravel-" and six letters
// or digits, whatever the length of the target's name. An unnamed temporary file takes such a
// name for the instant before it replaces its target; on a file system without unnamed files it
// has it from the start.
bool IsTemporaryName(std::string_view name);

// Makes `folder` and the folders above it that are missing, each readable by the user alone, as a
// user's data folder should be. Throws Error, in French, naming the folder that could not be made
// and why.
void MakeFolders(const std::filesystem::path& folder);

// Removes from `folder` the temporary files that a killed write left: those no writer holds
// locked any more that have not changed for ten seconds, and, among those that cannot be opened
// or locked, the ones older than a minute. A write under way keeps its own.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// The file that a replacing write of `path` writes: `path` followed through its links.
std::filesystem::path WrittenFile(const std::filesystem::path& path);

}  // namespace terravel
