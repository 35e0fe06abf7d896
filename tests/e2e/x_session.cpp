// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/bmp.h"
#include "tests/support/fixtures.h"

// Starts and ends the programs that end-to-end tests need, and gives those tests an X display of
// their own. A Child owns one forked process from its constructor to its destructor, and XServer
// keeps an Xvfb in such a Child. The server's number comes back through a pipe and becomes
// display_, which Run puts in the environment of each client and Screenshot uses through Run. An
// empty display_ means that no server answered, so a test checks Running() before it runs clients.
extern char** environ;

namespace terravel::testing {
namespace {

// To be called only in a forked child, since it replaces the process or ends it. putenv keeps the
// pointers it is given, so the strings must live until execvp; _exit skips the parent's exit
// handlers.
[[noreturn]] void Exec(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment) {
  for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Reads what `fd` gives until `done` says so, the writer closes it, or `timeout_ms` passes.
template <typename Done>
std::string ReadFrom(int fd, int timeout_ms, Done done) {
  std::string text;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  // The timeout applies to each wait for data and starts again after every chunk. The text so far
  // is returned in every case, so the caller must check that it is complete.
  while (!done(text) && ::poll(&p, 1, timeout_ms) > 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

// The first match in PATH order wins. An unset PATH is read as an empty one and finds nothing.
std::optional<std::filesystem::path> FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

Child::Child(const std::vector<std::string>& argv, const std::filesystem::path& folder,
             const std::vector<std::string>& environment) {
  // A failed fork leaves -1 in pid_, which Exited and the destructor both take as no process at
  // all.
  pid_ = ::fork();
  if (pid_ != 0) return;
  // A process group of its own, so that its end takes its children with it.
  ::setpgid(0, 0);
  if (::chdir(folder.c_str()) != 0) ::_exit(127);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  Exec(argv, environment);
}

Child::~Child() {
  // Once status_ is set the process has been reaped and its number may belong to another, so
  // nothing is signalled. Otherwise both the group and the process get the signal, as the child
  // may not have reached setpgid yet.
  if (pid_ <= 0 || status_) return;
  ::kill(-pid_, SIGTERM);
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

std::optional<int> Child::Exited() {
  // waitpid reports an end only once, so the first answer is kept for later calls.
  if (status_ || pid_ <= 0) return status_;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    // As shells do, a death by signal counts from 128: SIGTERM, 15, gives 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return status_;
}

XServer::XServer(const std::string& size) {
  const std::optional<std::filesystem::path> xvfb = FindProgram("Xvfb");
  if (!xvfb) return;
  int fds[2];
  // Both ends close on exec, then the write end alone is opened up again so that the server
  // inherits it and not the read end.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  // The server writes the display it chose on the pipe once it accepts clients.
  ::fcntl(fds[1], F_SETFD, 0);
  server_.emplace(
      std::vector<std::string>{xvfb->string(), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               size + "x24", "-nolisten", "tcp", "-br", "-noreset"},
      "/", std::vector<std::string>{});
  ::close(fds[1]);
  // The parent's write end is closed by now, so a server that dies early ends the read at once
  // instead of after ten seconds.
  const std::string number =
      ReadFrom(fds[0], 10000, [](const std::string& t) { return t.find('\n') != t.npos; });
  ::close(fds[0]);
  // "42\n" gives ":42". Without the newline the number may be cut short, so display_ stays empty.
  const std::size_t end = number.find('\n');
  if (end != std::string::npos) display_ = std::string(":").append(number, 0, end);
}

std::string XServer::Run(const std::vector<std::string>& argv) const {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    Exec(argv, {"DISPLAY=" + display_});
  }
  ::close(fds[1]);
  // Never done by itself: the read ends when the client closes its output or stays silent for 20
  // seconds.
  const std::string out = ReadFrom(fds[0], 20000, [](const std::string&) { return false; });
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

Bitmap XServer::Screenshot() const {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "ecran.bmp";
  // The prefix makes ImageMagick write version 3 of the BMP format. A failed capture shows only as
  // an unreadable file, which gives an empty bitmap below.
  Run({"import", "-window", "root", "bmp3:" + file.string()});
  try {
    return ReadBmpFile(file);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace terravel::testing
