// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A machine short of memory, for as long as a ScopedAddressSpaceLimit lives: the process may
// map only `room` bytes more than it has mapped now, so that a larger allocation fails with
// std::bad_alloc as it would there. AddressSanitizer maps terabytes of shadow memory and ends the
// process on a failed allocation instead of throwing; tests skip under it.

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <system_error>

namespace terravel::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAllocationsCanFail = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAllocationsCanFail = false;
#else
inline constexpr bool kAllocationsCanFail = true;
#endif
#else
inline constexpr bool kAllocationsCanFail = true;
#endif

class ScopedAddressSpaceLimit {
 public:
  explicit ScopedAddressSpaceLimit(std::size_t room) {
    if (::getrlimit(RLIMIT_AS, &before_) != 0) Throw();
    std::size_t mapped_pages = 0;
    std::ifstream("/proc/self/statm") >> mapped_pages;
    if (mapped_pages == 0) Throw();
    rlimit lowered = before_;
    lowered.rlim_cur = mapped_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + room;
    if (::setrlimit(RLIMIT_AS, &lowered) != 0) Throw();
  }
  ~ScopedAddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &before_); }
  ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
  ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

 private:
  [[noreturn]] static void Throw() {
    throw std::system_error(errno, std::generic_category(), "address space limit");
  }

  rlimit before_{};
};

}  // namespace terravel::testing
