#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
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

// Reads a whole file. Throws Error, in French, when it cannot be opened or read, or when it
// holds more than `max_bytes`.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, std::size_t max_bytes);
// The same into `bytes`, whose memory serves again when the file has not grown. On a failure
// `bytes` holds whatever was read.
void ReadFileInto(const std::filesystem::path& path, std::size_t max_bytes,
                  std::vector<std::uint8_t>& bytes);

// Replaces the content of `path` by `bytes`: they go to a temporary file in the same folder,
// renamed over `path` only once complete, so a failed write leaves the previous file whole.
// Throws Error, in French, on any failure.
void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace terravel
