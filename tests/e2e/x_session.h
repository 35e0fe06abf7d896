// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace terravel::testing {

// The full name of `program` on the PATH, if it is there.
std::optional<std::filesystem::path> FindProgram(const std::string& program);

// A child process, ended (SIGTERM, then waited for) when the object goes.
class Child {
 public:
  // Starts `argv` in `folder` with `environment` added to this process's own.
  Child(const std::vector<std::string>& argv, const std::filesystem::path& folder,
        const std::vector<std::string>& environment);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit status once the process has ended of itself.
  std::optional<int> Exited();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// An Xvfb on a display it picked itself, 24 bits, black background.
class XServer {
 public:
  explicit XServer(const std::string& size = "1024x768");
  const std::string& Display() const { return display_; }
  bool Running() const { return !display_.empty(); }

  // Runs a client program on this display to its end; its standard output.
  std::string Run(const std::vector<std::string>& argv) const;
  // The whole screen.
  Bitmap Screenshot() const;

 private:
  std::optional<Child> server_;
  std::string display_;
};

}  // namespace terravel::testing
