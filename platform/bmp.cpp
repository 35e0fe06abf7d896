// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace terravel {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v);
  Put16(out, at + 2, v >> 16);
}

// `why` in the language of the run.
[[noreturn]] void Refuse(const char* why) {
  throw Error(why);
}

constexpr const char* kPictureTruncated = Translatable("Le fichier image est tronqué.");

// Every read checks first that its bytes are there.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Size() const { return data_.size(); }
  bool Has(std::size_t at, std::size_t count) const {
    return at <= data_.size() && count <= data_.size() - at;
  }
  std::uint8_t U8(std::size_t at) const {
    if (!Has(at, 1)) Refuse(Tr(kPictureTruncated));
    return data_[at];
  }
  std::uint32_t U16(std::size_t at) const {
    if (!Has(at, 2)) Refuse(Tr(kPictureTruncated));
    return std::uint32_t{data_[at]} | (std::uint32_t{data_[at + 1]} << 8);
  }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
  const std::uint8_t* At(std::size_t at, std::size_t count) const {
    if (!Has(at, count)) Refuse(Tr(kPictureTruncated));
    return data_.data() + at;
  }

 private:
  std::span<const std::uint8_t> data_;
};

// One colour component of a bit-field pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t max = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top first
  int bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  std::size_t header_end = 0;  // where the masks or the colour table begin
  bool core = false;
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

std::vector<Colour> ReadPalette(const Reader& in, const Header& h, std::size_t at) {
  std::vector<Colour> palette;
  if (h.bits > 8) return palette;
  const std::size_t full = std::size_t{1} << h.bits;
  std::size_t count = full;
  if (!h.core && h.colours_used != 0) count = std::min<std::size_t>(h.colours_used, full);
  const std::size_t entry = h.core ? 3 : 4;
  const std::uint8_t* p = in.At(at, count * entry);
  palette.reserve(count);
  for (std::size_t i = 0; i < count; ++i, p += entry) palette.push_back(Rgb(p[2], p[1], p[0]));
  return palette;
}

// The decoded picture: one the memory left cannot hold is a file that cannot be read.
Bitmap NewPicture(int width, int height, Colour fill) {
  return ReadWithinMemory([&] { return Bitmap(width, height, fill); });
}

// Palette indices beyond the table read as black, as the display does.
Colour FromPalette(const std::vector<Colour>& palette, std::uint32_t index) {
  return index < palette.size() ? palette[index] : kBlack;
}

void DecodeRle(const Reader& in, std::size_t at, const Header& h,
               const std::vector<Colour>& palette, Bitmap& out) {
  const std::int64_t w = out.Width();
  const std::int64_t rows = out.Height();
  const bool four = h.compression == kBiRle4;
  std::int64_t x = 0;
  std::int64_t row = 0;  // counted from the bottom
  // Indices that fall beyond the right edge are dropped without a loop over them, so that a
  // hostile file costs no more than its own length.
  auto put_run = [&](int count, auto index_of) {
    const std::int64_t visible = std::clamp<std::int64_t>(w - x, 0, count);
    Colour* dest = out.Row(static_cast<int>(rows - 1 - row));
    for (std::int64_t i = 0; i < visible; ++i) {
      dest[x + i] = FromPalette(palette, index_of(static_cast<int>(i)));
    }
    x += count;
  };
  std::size_t p = at;
  while (in.Has(p, 2) && row < rows) {
    const std::uint8_t count = in.U8(p);
    const std::uint8_t value = in.U8(p + 1);
    p += 2;
    if (count > 0) {
      put_run(count, [&](int i) -> std::uint32_t {
        return four ? ((i & 1) ? value & 0x0F : value >> 4) : value;
      });
    } else if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // delta
      x += in.U8(p);
      row += in.U8(p + 1);
      p += 2;
    } else {  // `value` literal indices, padded to a whole 16-bit word
      const std::size_t bytes = four ? (value + 1u) / 2u : value;
      const std::uint8_t* lit = in.At(p, bytes);
      put_run(value, [&](int i) -> std::uint32_t {
        return four ? ((i & 1) ? lit[i / 2] & 0x0F : lit[i / 2] >> 4) : lit[i];
      });
      p += (bytes + 1) & ~std::size_t{1};
    }
  }
  // Data that stops without its end-of-picture mark leaves the rest as it was.
}

// The first pixels of a row of 24-bit pixels, blue, green, red each, into colours; gives how
// many. With one byte shuffle for four pixels where the processor has SSSE3, for eight where
// it has AVX2; none elsewhere. A step loads 4 or 8 bytes beyond its pixels: it stops while the
// row still holds them.
#if defined(__x86_64__)
[[gnu::target("ssse3")]] int BgrRowStartSsse3(const std::uint8_t* src, Colour* dest, int w, int x) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  for (; x + 6 <= w; x += 4) {
    const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_shuffle_epi8(bgr, order));
  }
  return x;
}

[[gnu::target("avx2")]] int BgrRowStartAvx2(const std::uint8_t* src, Colour* dest, int w) {
  // Bytes 0 to 11 to the low half, 12 to 23 to the high half, then the shuffle of each half.
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
  const __m256i order =
      _mm256_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128, 2, 1, 0, -128,
                       5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  int x = 0;
  for (; x + 11 <= w; x += 8) {
    const __m256i bgr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 3 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x),
                        _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bgr, halves), order));
  }
  return BgrRowStartSsse3(src, dest, w, x);
}

int BgrRowStart(const std::uint8_t* src, Colour* dest, int w) {
  static const Simd simd = BgrRowSimd();
  if (simd == Simd::kAvx2) return BgrRowStartAvx2(src, dest, w);
  return simd == Simd::kSsse3 ? BgrRowStartSsse3(src, dest, w, 0) : 0;
}

// The other way: the first pixels of a row of colours into blue, green, red each; gives how
// many. A step stores 4 or 8 bytes beyond its pixels: it stops while the row still has them.
[[gnu::target("ssse3")]] int RowBgrStartSsse3(const Colour* src, std::uint8_t* dest, int w, int x) {
  const __m128i order =
      _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
  for (; x + 6 <= w; x += 4) {
    const __m128i rgb0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 3 * x), _mm_shuffle_epi8(rgb0, order));
  }
  return x;
}

[[gnu::target("avx2")]] int RowBgrStartAvx2(const Colour* src, std::uint8_t* dest, int w) {
  // The shuffle of each half gives 12 bytes at its start; then the two sets of 12 side by side.
  const __m256i order =
      _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128, 2, 1, 0, 6,
                       5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
  const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  int x = 0;
  for (; x + 11 <= w; x += 8) {
    const __m256i rgb0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + 3 * x),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(rgb0, order), together));
  }
  return RowBgrStartSsse3(src, dest, w, x);
}

int RowBgrStart(const Colour* src, std::uint8_t* dest, int w) {
  static const Simd simd = BgrRowSimd();
  if (simd == Simd::kAvx2) return RowBgrStartAvx2(src, dest, w);
  return simd == Simd::kSsse3 ? RowBgrStartSsse3(src, dest, w, 0) : 0;
}
#else
int BgrRowStart(const std::uint8_t*, Colour*, int) {
  return 0;
}

int RowBgrStart(const Colour*, std::uint8_t*, int) {
  return 0;
}
#endif

}  // namespace

Simd BgrRowSimd() {
#if defined(__x86_64__)
  return std::min(SimdHere(), Simd::kAvx2);
#else
  return Simd::kSse2;
#endif
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture) {
  std::vector<std::uint8_t> out;
  EncodeBmpInto(picture, out);
  return out;
}

void EncodeBmpInto(const Bitmap& picture, std::vector<std::uint8_t>& out) {
  const std::uint32_t w = static_cast<std::uint32_t>(picture.Width());
  const std::uint32_t h = static_cast<std::uint32_t>(picture.Height());
  const std::uint32_t row_size = ((w * 24 + 31) / 32) * 4;
  const std::uint32_t data_size = row_size * h;
  // Every byte is written below, the headers' zeros and the rows' padding included.
  out.resize(54 + std::size_t{data_size});
  std::fill(out.begin(), out.begin() + 54, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, 54 + data_size);
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, w);
  Put32(out, 22, h);
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, data_size);
  std::uint8_t* dest = out.data() + 54;
  for (std::uint32_t r = 0; r < h; ++r, dest += row_size) {
    const Colour* src = picture.Row(static_cast<int>(h - 1 - r));
    std::uint32_t x = static_cast<std::uint32_t>(RowBgrStart(src, dest, static_cast<int>(w)));
    std::uint8_t* p = dest + 3 * x;
    // Blue, green, red and a zero with one byte swap and one 4-byte store a pixel; the zero
    // lands where the next pixel, or the row's padding, goes. The last pixel of a row is
    // stored byte by byte: the picture's last row may have no padding after it.
    for (; x + 1 < w; ++x, p += 3) {
      const std::uint32_t bgr0 = __builtin_bswap32(src[x]) >> 8;
      std::memcpy(p, &bgr0, 4);
    }
    for (; x < w; ++x, p += 3) {
      const Colour c = src[x];
      p[0] = Blue(c);
      p[1] = Green(c);
      p[2] = Red(c);
    }
    std::fill(p, dest + row_size, 0);
  }
}

void DecodeBmpInto(std::span<const std::uint8_t> data, Bitmap& out) {
  if (data.empty()) {
    out = Bitmap();
    return;
  }
  const Reader in(data);
  if (data.size() < 18 || data[0] != 'B' || data[1] != 'M') {
    Refuse(Tr("Ce fichier n'est pas une image BMP."));
  }
  Header h;
  const std::uint32_t header_size = in.U32(14);
  if (header_size == 12) {
    h.core = true;
    h.width = in.U16(18);
    h.height = in.U16(20);
    h.bits = static_cast<int>(in.U16(24));
  } else if (header_size == 40) {
    h.width = static_cast<std::int32_t>(in.U32(18));
    h.height = static_cast<std::int32_t>(in.U32(22));
    h.bits = static_cast<int>(in.U16(28));
    h.compression = in.U32(30);
    h.colours_used = in.U32(46);
  } else {
    Refuse(Tr("Cet en-tête d'image BMP n'est pas pris en charge."));
  }
  h.header_end = 14 + std::size_t{header_size};

  const bool top_down = h.height < 0;
  const std::int64_t width = h.width;
  const std::int64_t height = top_down ? -h.height : h.height;
  if (width < 0) Refuse(Tr("Les dimensions de l'image sont invalides."));
  if (width > kMaxBmpSide || height > kMaxBmpSide || width * height > kMaxBmpPixels) {
    Refuse(Tr(
        "L'image est trop grande : au plus 32 767 pixels de côté et 33 554 432 pixels en tout."));
  }
  // A picture with no pixel keeps the side it has: a base layer 401 pixels wide and 0 rows high
  // still sets the width of the section. What the writer makes of one reads back alike.
  if (width == 0 || height == 0) {
    out = Bitmap(static_cast<int>(width), static_cast<int>(height));
    return;
  }
  const int bits = h.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    Refuse(Tr("Ce nombre de bits par pixel n'est pas pris en charge."));
  }
  const std::uint32_t c = h.compression;
  const bool rle = c == kBiRle8 || c == kBiRle4;
  if (!(c == kBiRgb || (c == kBiRle8 && bits == 8) || (c == kBiRle4 && bits == 4) ||
        (c == kBiBitfields && (bits == 16 || bits == 32)))) {
    Refuse(Tr("Cette compression d'image n'est pas prise en charge."));
  }
  if (rle && top_down) Refuse(Tr("Les données compressées de l'image sont invalides."));

  std::size_t table_at = h.header_end;
  std::array<std::uint32_t, 3> masks{0x00FF0000, 0x0000FF00, 0x000000FF};
  if (bits == 16) masks = {0x7C00, 0x03E0, 0x001F};
  if (c == kBiBitfields) {
    masks = {in.U32(table_at), in.U32(table_at + 4), in.U32(table_at + 8)};
    table_at += 12;
  }
  const std::vector<Colour> palette = ReadPalette(in, h, table_at);
  const std::size_t pixels_at = in.U32(10);

  const int w = static_cast<int>(width);
  const int rows = static_cast<int>(height);
  if (rle) {
    // Compressed data can turn out damaged halfway: it is decoded aside.
    Bitmap decoded = NewPicture(w, rows, FromPalette(palette, 0));
    if (!in.Has(pixels_at, 0)) Refuse(Tr(kPictureTruncated));
    DecodeRle(in, pixels_at, h, palette, decoded);
    out = std::move(decoded);
    return;
  }

  // Every byte the rows need is there: from here on nothing is refused, and the rows are
  // decoded straight into the picture, its memory kept when the size is the same.
  const std::size_t row_size =
      ((static_cast<std::size_t>(w) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  const std::uint8_t* pixels = in.At(pixels_at, row_size * static_cast<std::size_t>(rows));
  if (out.Width() != w || out.Height() != rows) out = NewPicture(w, rows, kBlack);
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* src = pixels + row_size * static_cast<std::size_t>(r);
    Colour* dest = out.Row(top_down ? r : rows - 1 - r);
    switch (bits) {
      case 1:
      case 4:
      case 8: {
        const int per_byte = 8 / bits;
        const std::uint32_t mask = (1u << bits) - 1;
        for (int x = 0; x < w; ++x) {
          const int shift = 8 - bits * (x % per_byte + 1);
          dest[x] =
              FromPalette(palette, static_cast<std::uint32_t>(src[x / per_byte] >> shift) & mask);
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t v = src[2 * x] | (std::uint32_t{src[2 * x + 1]} << 8);
          dest[x] = Rgb(red.Of(v), green.Of(v), blue.Of(v));
        }
        break;
      case 24: {
        // Blue, green, red and the next byte, read at once and swapped into $00BBGGRR; the
        // last pixel of a row byte by byte, since the file may end right after it.
        int x = BgrRowStart(src, dest, w);
        for (; x + 1 < w; ++x) {
          std::uint32_t bgrx;
          std::memcpy(&bgrx, src + 3 * x, 4);
          dest[x] = __builtin_bswap32(bgrx) >> 8;
        }
        for (; x < w; ++x) dest[x] = Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      }
      case 32:
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* p = src + 4 * x;
          const std::uint32_t v = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                  (std::uint32_t{p[3]} << 24);
          dest[x] = Rgb(red.Of(v), green.Of(v), blue.Of(v));
        }
        break;
    }
  }
}

Bitmap DecodeBmp(std::span<const std::uint8_t> data) {
  Bitmap out;
  DecodeBmpInto(data, out);
  return out;
}

Bitmap ReadBmpFile(const std::filesystem::path& path) {
  return DecodeBmp(ReadFile(path, kMaxBmpFileBytes));
}

void WriteBmpFile(const std::filesystem::path& path, const Bitmap& picture) {
  WriteFileReplacing(path, EncodeBmp(picture));
}

}  // namespace terravel
