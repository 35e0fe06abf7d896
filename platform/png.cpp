// SPDX-License-Identifier: GPL-3.0-or-later
// One PNG writer for the program, the batch tool and the page, which has no libpng (Debian has
// none for WebAssembly): their pictures, worksheets and reports are the same bytes.
#include "platform/png.h"

#include <array>
#include <string_view>

#include "platform/deflate.h"
#include "platform/error.h"
#include "platform/translation.h"

namespace terravel {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, std::string_view type,
           const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& picture) {
  if (picture.Empty()) throw Error(Tr("Une image vide ne peut être écrite en PNG."));
  const auto w = static_cast<std::uint32_t>(picture.Width());
  const auto h = static_cast<std::uint32_t>(picture.Height());
  // The filtered scanlines: filter type 0, then red, green, blue.
  std::vector<std::uint8_t> raw((3 * std::size_t{w} + 1) * h);
  std::uint8_t* to = raw.data();
  for (std::uint32_t y = 0; y < h; ++y) {
    *to++ = 0;
    const Colour* row = picture.Row(static_cast<int>(y));
    for (std::uint32_t x = 0; x < w; ++x) {
      *to++ = Red(row[x]);
      *to++ = Green(row[x]);
      *to++ = Blue(row[x]);
    }
  }
  const std::vector<std::uint8_t> zlib = ZlibStream(raw);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, w);
  PutBig32(header, h);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace terravel
