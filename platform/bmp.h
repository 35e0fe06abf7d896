// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/bitmap.h"
#include "platform/simd.h"

namespace terravel {

// The reader refuses, before allocating anything, a picture wider or higher than this: the
// coordinates of the drawing code are 16-bit signed values.
constexpr int kMaxBmpSide = 32767;
// ... and one of more pixels than this (128 MiB once decoded): far beyond any section a school
// screen or projector shows, small enough that a hostile header cannot exhaust memory.
constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 25;
// The largest file the reader is handed: the largest accepted picture at 32 bits per pixel,
// with room for its headers and colour table.
constexpr std::size_t kMaxBmpFileBytes = (std::size_t{1} << 27) + 4096;

// The picture file: 40-byte information header, 24 bits per pixel, no compression, rows bottom
// first, each padded to a multiple of 4 bytes.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture);
// The same into `out`, whose memory serves again for a picture of the same size.
void EncodeBmpInto(const Bitmap& picture, std::vector<std::uint8_t>& out);

// The extension the reader converts 24-bit rows with on this processor: kAvx2 (eight pixels a
// step), kSsse3 (four), kSse2 (one pixel at a time, and in WebAssembly).
Simd BgrRowSimd();

// Reads a whole BMP file. 0 bytes give an empty picture. Otherwise the file must start with
// "BM" and have a header of 12 (core) or 40 bytes; it is then decoded to the last pixel:
// 1, 4, 8, 16, 24 and 32 bits per pixel, rows bottom-up or top-down, RLE8, RLE4 and bit fields.
// Every refusal throws Error with a French message, a picture too large for the memory left
// too; nothing is read past `data`.
Bitmap DecodeBmp(std::span<const std::uint8_t> data);
// The same, into `picture`, whose memory is kept when the file's picture has its size. A file
// that is refused leaves `picture` as it was.
void DecodeBmpInto(std::span<const std::uint8_t> data, Bitmap& picture);

// The whole file, read then decoded; throws Error in French.
Bitmap ReadBmpFile(const std::filesystem::path& path);
// Writes the picture file by the replacing writer (platform/file_io.h), synced to the disk.
void WriteBmpFile(const std::filesystem::path& path, const Bitmap& picture);

}  // namespace terravel
