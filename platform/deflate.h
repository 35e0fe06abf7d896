// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace terravel {

// `data` as a zlib stream (RFC 1950 around RFC 1951) that every inflater reads: one block of the
// fixed Huffman codes, with the repeats a short hash chain finds in the last 32 KiB. The PNG
// writer compresses with it, so that the page, which has no zlib (Debian has none for
// WebAssembly), writes the bytes the program writes; a section comes out under a third of its
// size (zlib's fastest level: a fifth).
std::vector<std::uint8_t> ZlibStream(std::span<const std::uint8_t> data);

}  // namespace terravel
