// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace terravel {

// The vector extensions the picture loops choose from when the program starts, narrowest
// first. Every x86-64 has SSE2; the others are taken only where the processor offers them, so
// that one build runs everywhere. In WebAssembly the loops are those of SIMD128, 16 bytes wide
// like SSE2's.
enum class Simd { kSse2, kSsse3, kAvx2, kAvx512 };

// The widest this processor offers. kAvx512 stands for the foundation and the byte and word
// instructions together (AVX-512 F and BW), which every processor with AVX-512 since 2017 has.
Simd SimdHere();

// How many pixels (32-bit colours) one vector of the widest extension here holds: 16 with
// AVX-512, 8 with AVX2, 4 otherwise (SSE2, SIMD128).
int PixelLanesHere();

// How a loop that moves a group of columns as one vector walks the group's rows, each row picking
// its lanes from a few neighbouring rows. kWindow keeps those rows in a window of vectors that
// slides one row per row written: one load a row, where the compiler keeps the window in
// registers (GCC on x86-64). kLoads loads each of those rows anew: where a window of more than two
// rows would live in memory (clang for WebAssembly; the fold's was five times slower there).
enum class GroupRows { kWindow, kLoads };
// The way of this build: kLoads in WebAssembly, kWindow elsewhere.
GroupRows GroupRowsHere();

// The extension's name as the benchmarks print it: "SSE2", "SSSE3", "AVX2", "AVX-512".
const char* SimdName(Simd simd);

// kLanes pixels (32-bit colours) side by side as one vector of the compiler's, for the loops that
// move 4, 8 or 16 columns at once.
template <int kLanes>
struct PixelGroupOf;
template <>
struct PixelGroupOf<4> {
  using Type = std::uint32_t __attribute__((vector_size(16)));
};
template <>
struct PixelGroupOf<8> {
  using Type = std::uint32_t __attribute__((vector_size(32)));
};
template <>
struct PixelGroupOf<16> {
  using Type = std::uint32_t __attribute__((vector_size(64)));
};
template <int kLanes>
using PixelGroup = typename PixelGroupOf<kLanes>::Type;

}  // namespace terravel
