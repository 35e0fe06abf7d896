// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace terravel {
namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kHashBits = 15;
// How many earlier places of the same three bytes are tried: enough for the textures' periods.
constexpr int kChainTries = 8;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits packed from the least significant, as deflate reads them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Put(std::uint32_t bits, int count) {
    buffer_ |= static_cast<std::uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }

  // A Huffman code, whose bits are read from the most significant.
  void PutCode(std::uint32_t code, int length) { Put(Reversed(code, length), length); }

  static constexpr std::uint32_t Reversed(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    return reversed;
  }

  void Flush() {
    if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_));
    buffer_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The fixed codes of the literals, the end of the block (256) and the lengths' codes (257 to
// 287), bit-reversed as they are written; one symbol is written for nearly every byte.
struct FixedCode {
  std::uint16_t bits;
  std::uint8_t length;
};
constexpr std::array<FixedCode, 288> kFixedCodes = [] {
  std::array<FixedCode, 288> codes{};
  for (std::uint32_t symbol = 0; symbol < 288; ++symbol) {
    std::uint32_t code = 0;
    int length = 0;
    if (symbol < 144) {
      code = 0x30 + symbol, length = 8;
    } else if (symbol < 256) {
      code = 0x190 + symbol - 144, length = 9;
    } else if (symbol < 280) {
      code = symbol - 256, length = 7;
    } else {
      code = 0xC0 + symbol - 280, length = 8;
    }
    codes[symbol] = {static_cast<std::uint16_t>(BitWriter::Reversed(code, length)),
                     static_cast<std::uint8_t>(length)};
  }
  return codes;
}();

void PutSymbol(BitWriter& bits, std::uint32_t symbol) {
  bits.Put(kFixedCodes[symbol].bits, kFixedCodes[symbol].length);
}

// The last code whose base is not above `value`.
template <std::size_t n>
std::size_t CodeOf(const std::array<std::uint16_t, n>& bases, std::size_t value) {
  return static_cast<std::size_t>(std::upper_bound(bases.begin(), bases.end(), value) -
                                  bases.begin()) -
         1;
}

void PutMatch(BitWriter& bits, std::size_t length, std::size_t distance) {
  const std::size_t l = CodeOf(kLengthBase, length);
  PutSymbol(bits, static_cast<std::uint32_t>(257 + l));
  bits.Put(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  const std::size_t d = CodeOf(kDistanceBase, distance);
  bits.PutCode(static_cast<std::uint32_t>(d), 5);
  bits.Put(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

std::uint32_t Adler32(std::span<const std::uint8_t> data) {
  // 5552 bytes is the most that cannot overflow 32 bits before the sums are reduced.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = 1, b = 0;
  for (std::size_t start = 0; start < data.size(); start += kRun) {
    const std::size_t end = std::min(data.size(), start + kRun);
    for (std::size_t i = start; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

// How many bytes from `a` and `b` on are the same, up to `longest`: eight at a time.
std::size_t SameLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t longest) {
  std::size_t length = 0;
  while (length + 8 <= longest) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        return length + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
      }
      break;
    }
    length += 8;
  }
  while (length < longest && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

std::vector<std::uint8_t> ZlibStream(std::span<const std::uint8_t> data) {
  // Deflate, a 32 KiB window, the fastest level: what a reader expects of the header.
  std::vector<std::uint8_t> out{0x78, 0x01};
  BitWriter bits(out);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // of the fixed codes

  const std::size_t n = data.size();
  // The last place of each hash of three bytes, and for each place the one before it.
  std::vector<std::ptrdiff_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::ptrdiff_t> previous(kWindow, -1);
  const auto hash = [&](std::size_t at) {
    const std::uint32_t three = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
    return (three * 2654435761u) >> (32 - kHashBits);
  };
  const auto insert = [&](std::size_t at) {
    if (at + kMinMatch > n) return;
    const std::uint32_t h = hash(at);
    previous[at % kWindow] = head[h];
    head[h] = static_cast<std::ptrdiff_t>(at);
  };

  for (std::size_t at = 0; at < n;) {
    std::size_t best = 0, distance = 0;
    if (at + kMinMatch <= n) {
      const std::size_t longest = std::min(kMaxMatch, n - at);
      std::ptrdiff_t candidate = head[hash(at)];
      // A place whose slot a later one has taken lies beyond the window, and is not tried.
      for (int tries = 0; candidate >= 0 && at - static_cast<std::size_t>(candidate) <= kWindow &&
                          tries < kChainTries;
           ++tries) {
        const auto from = static_cast<std::size_t>(candidate);
        const std::size_t length = SameLength(&data[from], &data[at], longest);
        if (length > best) {
          best = length;
          distance = at - from;
          if (length == longest) break;
        }
        candidate = previous[from % kWindow];
      }
    }
    if (best >= kMinMatch) {
      PutMatch(bits, best, distance);
      for (std::size_t i = 0; i < best; ++i) insert(at + i);
      at += best;
    } else {
      PutSymbol(bits, data[at]);
      insert(at);
      ++at;
    }
  }
  PutSymbol(bits, 256);
  bits.Flush();

  const std::uint32_t adler = Adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace terravel
