// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace terravel {

// `data` as a zlib stream (RFC 1950 around RFC 1951) that every inflater reads: one block of the
// fixed Huffman codes, with the repeats a short hash chain finds in the last 32 KiB. The PNG
// writer of the page, which has no zlib (Debian has none for WebAssembly), compresses with it;
// a section comes out under a third of its size (libpng's fastest level: a fifth).
std::vector<std::uint8_t> ZlibStream(std::span<const std::uint8_t> data);

}  // namespace terravel
