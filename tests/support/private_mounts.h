// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// File systems of the test's own, read-only or full, for the fault tests. Root ignores the
// permissions of a folder, so only a read-only mount refuses it a write, and only a small file
// system runs out of room. They are mounted in a mount namespace of the test process, so that
// nothing shows outside it, and unmounted at the end of each test.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace terravel::testing {

namespace private_mounts_detail {

inline std::string Why(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

inline bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

inline std::optional<std::string> Enter() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    const std::string as_is = Why("no mount namespace", errno);
    // Without the right to mount, a user namespace gives it: the process is root in it.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return as_is + ", nor in a user namespace (" + Why("unshare", errno) + ")";
    }
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return Why("cannot map the user into its namespace", errno);
    }
  }
  // Mounts made from here on stay in this namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return Why("cannot make the mounts private", errno);
  }
  return std::nullopt;
}

}  // namespace private_mounts_detail

// Enters a mount namespace of this process's own, once per process. Gives the reason when the
// system allows none, for the test to skip with.
inline std::optional<std::string> EnterPrivateMounts() {
  static const std::optional<std::string> why_not = private_mounts_detail::Enter();
  return why_not;
}

// A tmpfs of `bytes` bytes over an existing folder, for as long as this lives. Call
// EnterPrivateMounts first. Failures throw std::system_error, which fails the test.
class ScopedTmpfs {
 public:
  ScopedTmpfs(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("terravel-test", folder_.c_str(), "tmpfs", kFlags, options.c_str()) != 0) {
      Throw("mount tmpfs");
    }
  }
  ~ScopedTmpfs() { ::umount2(folder_.c_str(), MNT_DETACH); }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  // Every write below the folder fails with EROFS from now on, or is allowed again.
  void SetReadOnly(bool read_only) {
    const unsigned long flags = MS_REMOUNT | MS_BIND | kFlags | (read_only ? MS_RDONLY : 0);
    if (::mount(nullptr, folder_.c_str(), nullptr, flags, nullptr) != 0) Throw("remount");
  }

  // Takes all the room left with the file `filler` in the folder, then gives back `left` bytes
  // of it: a write of more than that fails with ENOSPC part way.
  void FillUp(std::size_t left) {
    const std::filesystem::path filler = folder_ / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) Throw("open the filler");
    const std::vector<char> zeros(1 << 16, 0);
    off_t size = 0;
    ssize_t put = 0;
    while ((put = ::write(fd, zeros.data(), zeros.size())) > 0) size += put;
    const int write_error = errno;
    const off_t keep = size > static_cast<off_t>(left) ? size - static_cast<off_t>(left) : 0;
    const bool given_back = write_error == ENOSPC && ::ftruncate(fd, keep) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    if (!given_back) Throw("fill up");
  }

 private:
  static constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;

  [[noreturn]] void Throw(const char* what) const {
    throw std::system_error(errno, std::generic_category(),
                            std::string(what) + " " + folder_.string());
  }

  std::filesystem::path folder_;
};

}  // namespace terravel::testing
