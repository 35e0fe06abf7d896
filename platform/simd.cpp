// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/simd.h"

namespace terravel {

// Asks the processor once which vector extensions it offers, and derives from the answer a lane
// count for the loops that move pixels. The way of walking rows is fixed at compile time instead,
// and the names serve only for printing.
Simd SimdHere() {
#if defined(__x86_64__)
  // Tested from the widest down, because a processor with AVX2 reports SSSE3 too. The static keeps
  // the first answer for later calls.
  static const Simd simd = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
                               ? Simd::kAvx512
                           : __builtin_cpu_supports("avx2")  ? Simd::kAvx2
                           : __builtin_cpu_supports("ssse3") ? Simd::kSsse3
                                                             : Simd::kSse2;
  return simd;
#else
  return Simd::kSse2;
#endif
}

int PixelLanesHere() {
  switch (SimdHere()) {
    case Simd::kAvx512:
      return 16;
    case Simd::kAvx2:
      return 8;
    case Simd::kSse2:
    case Simd::kSsse3:
      break;
  }
  return 4;
}

GroupRows GroupRowsHere() {
#if defined(__wasm__)
  return GroupRows::kLoads;
#else
  return GroupRows::kWindow;
#endif
}

const char* SimdName(Simd simd) {
  switch (simd) {
    case Simd::kSse2:
      return "SSE2";
    case Simd::kSsse3:
      return "SSSE3";
    case Simd::kAvx2:
      return "AVX2";
    case Simd::kAvx512:
      return "AVX-512";
  }
  return "?";
}

}  // namespace terravel
