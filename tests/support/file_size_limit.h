// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A write that fails part way, for as long as a ScopedFileSizeLimit lives: no file of the process
// may grow beyond `bytes`, and a write past that fails with EFBIG as on a full disk. Unlike a
// folder's permissions, this holds for root too, and needs no file system of the test's own.

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace terravel::testing {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(std::size_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &before_) != 0) Throw();
    // The write then fails instead of the process being ended.
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = before_;
    lowered.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) Throw();
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, old_handler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  [[noreturn]] static void Throw() {
    throw std::system_error(errno, std::generic_category(), "file size limit");
  }

  rlimit before_{};
  sighandler_t old_handler_ = SIG_DFL;
};

}  // namespace terravel::testing
