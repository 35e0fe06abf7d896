// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bytes the heap holds for the program at this moment, to tell a leak or a container that
// never shrinks from the ups and downs of the process's resident size. Under AddressSanitizer the
// freed blocks it keeps in quarantine make the resident size meaningless; its allocator counts
// what the program holds.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TERRAVEL_HEAP_OF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TERRAVEL_HEAP_OF_ASAN 1
#endif
#endif

#if defined(TERRAVEL_HEAP_OF_ASAN)
// From the sanitizer runtime's allocator interface, whose header g++ does not ship.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace terravel::testing {

inline std::size_t HeapInUse() {
#if defined(TERRAVEL_HEAP_OF_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  // Small blocks from the arenas, large ones mapped on their own.
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace terravel::testing
