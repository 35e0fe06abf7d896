// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <utility>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/translation.h"

namespace terravel {
namespace {

std::string Reason(int error) {
  switch (error) {
    case ENOENT:
      return Tr("fichier ou dossier introuvable");
    case EACCES:
    case EPERM:
      return Tr("accès refusé");
    case EROFS:
      return Tr("support en lecture seule");
    case ENOSPC:
    case EDQUOT:
      return Tr("plus de place sur le disque");
    case EISDIR:
      return Tr("c'est un dossier");
    case ENOTDIR:
      return Tr("chemin invalide");
    case ENAMETOOLONG:
      return Tr("nom trop long");
    case EIO:
      return Tr("erreur d'entrée-sortie");
    case ELOOP:
      return Tr("trop de liens symboliques");
    case EFBIG:
      return Tr("fichier trop gros");
    case EPIPE:
      return Tr("le programme qui lisait ce tube s'est arrêté");
    default:
      return Filled(Tr("erreur système %1"), {std::to_string(error)});
  }
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw Error(Filled(Tr("%1 «\u00a0%2\u00a0»\u00a0: %3."),
                     {Tr(what), path.filename().string(), Reason(error)}));
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

constexpr const char* kReadFailed = Translatable("Impossible de lire le fichier");

// `path` opened for reading once it is known to be a regular file, and its size in `size`.
int OpenRegularFile(const std::filesystem::path& path, std::uintmax_t& size) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) Fail(Translatable("Impossible d'ouvrir le fichier"), path, errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail(kReadFailed, path, errno);
  if (S_ISDIR(st.st_mode)) Fail(kReadFailed, path, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    throw Error(
        Filled(Tr("«\u00a0%1\u00a0» n'est pas un fichier ordinaire."), {path.filename().string()}));
  }
  size = static_cast<std::uintmax_t>(st.st_size);
  return fd.Release();
}

// Reads into `to` up to `count` bytes; gives how many, 0 at the end of the file.
std::size_t ReadSome(const Fd& fd, const std::filesystem::path& path, std::uint8_t* to,
                     std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd.Get(), to, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(kReadFailed, path, errno);
  }
}

}  // namespace

std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path exact = folder / name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (SameIgnoringCase(it->path().filename().string(), name)) return it->path();
  }
  return exact;
}

void ReadFileChunks(const std::filesystem::path& path,
                    const std::function<bool(std::span<const std::uint8_t>)>& take) {
  std::uintmax_t size = 0;
  const Fd fd(OpenRegularFile(path, size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const std::size_t got = ReadSome(fd, path, buffer, sizeof buffer);
    if (got == 0 || !take({buffer, got})) break;
  }
}

bool FileHolds(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::uintmax_t size = 0;
  const Fd fd(OpenRegularFile(path, size));
  // Large chunks: a read call costs about as much here as comparing a few dozen kilobytes.
  std::uint8_t buffer[1 << 18];
  if (size != bytes.size()) {
    // Read no further than a chunk, which tells a file that cannot be read.
    ReadSome(fd, path, buffer, sizeof buffer);
    return false;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t got = ReadSome(fd, path, buffer, std::min(sizeof buffer, bytes.size() - at));
    if (got == 0 || std::memcmp(buffer, bytes.data() + at, got) != 0) return false;
    at += got;
  }
  return true;
}

void ReadFileInto(const std::filesystem::path& path, std::size_t max_bytes,
                  std::vector<std::uint8_t>& bytes) {
  auto too_large = [&] {
    throw Error(
        Filled(Tr("Le fichier «\u00a0%1\u00a0» est trop volumineux."), {path.filename().string()}));
  };
  std::uintmax_t size = 0;
  const Fd fd(OpenRegularFile(path, size));
  if (size > max_bytes) too_large();
  // Read straight into a buffer of the file's size. The size is only a hint: the file is read
  // to its end whatever it holds by then. A file the memory left cannot hold is one that cannot
  // be read.
  ReadWithinMemory([&] { bytes.resize(static_cast<std::size_t>(size)); });
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      std::uint8_t more[1 << 12];
      const std::size_t got = ReadSome(fd, path, more, sizeof more);
      if (got == 0) return;
      if (bytes.size() + got > max_bytes) too_large();
      ReadWithinMemory([&] { bytes.insert(bytes.end(), more, more + got); });
      filled = bytes.size();
      continue;
    }
    const std::size_t got = ReadSome(fd, path, bytes.data() + filled, bytes.size() - filled);
    if (got == 0) {
      bytes.resize(filled);
      return;
    }
    filled += got;
  }
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, std::size_t max_bytes) {
  std::vector<std::uint8_t> bytes;
  ReadFileInto(path, max_bytes, bytes);
  return bytes;
}

namespace {

constexpr const char* kWriteFailed = Translatable("Impossible d'écrire le fichier");
constexpr std::string_view kTemporaryPrefix = ".terravel-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Linux gives up on a chain of links at 40 as well.
constexpr int kMaxLinks = 40;

// The letters need not be secret: a name already taken is tried again.
std::string TemporaryName() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporaryLetters; ++i) name += kLetters[pick(generator)];
  return name;
}

// The file that a chain of links ends at: the file itself when it is none, or the name a link to
// nothing gives, where the write then creates the file.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
    if (ec) Fail(kWriteFailed, path, ec.value());
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  Fail(kWriteFailed, path, ELOOP);
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::filesystem::path& shown) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = ::write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(kWriteFailed, shown, errno);
    }
    p += put;
    left -= static_cast<std::size_t>(put);
  }
}

// While it lives, a write into a pipe whose reader has gone fails with EPIPE instead of ending the
// program, whatever the program does with SIGPIPE: the signal, sent to the writing thread, is
// held back, then taken out unseen.
class BrokenPipeIsAFailure {
 public:
  BrokenPipeIsAFailure() {
    ::sigemptyset(&pipe_);
    ::sigaddset(&pipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    sigset_t pending;
    ::sigpending(&pending);
    pending_before_ = ::sigismember(&pending, SIGPIPE) == 1;
  }
  ~BrokenPipeIsAFailure() {
    sigset_t pending;
    ::sigpending(&pending);
    if (!pending_before_ && ::sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeIsAFailure(const BrokenPipeIsAFailure&) = delete;
  BrokenPipeIsAFailure& operator=(const BrokenPipeIsAFailure&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool pending_before_ = false;
};

// Gives the unnamed file `fd` the name `name` in `folder`; the error, or 0. Only system calls:
// the commit's child process runs it.
int Link(int fd, int folder, const char* name) {
  // Root may link the file itself; others go through its entry in /proc.
  if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  char entry[32] = "/proc/self/fd/";
  std::size_t at = std::strlen(entry);
  char digits[12];
  std::size_t count = 0;
  for (unsigned n = static_cast<unsigned>(fd); count == 0 || n > 0; n /= 10) {
    digits[count++] = static_cast<char>('0' + n % 10);
  }
  while (count > 0) entry[at++] = digits[--count];
  entry[at] = '\0';
  if (::linkat(AT_FDCWD, entry, folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// Another name of the same form, for a name already taken; without allocating.
void NextTemporaryName(std::array<char, kTemporaryPrefix.size() + kTemporaryLetters + 1>& name) {
  for (std::size_t i = kTemporaryPrefix.size(); i < kTemporaryPrefix.size() + kTemporaryLetters;
       ++i) {
    const std::size_t letter = kLetters.find(name[i]);
    name[i] = kLetters[(letter + 7) % kLetters.size()];
  }
}

// How one file takes its place, in plain values, so that a child process can do it.
struct Step {
  int folder = -1;
  int file = -1;
  const char* target = nullptr;  // the target's name in its folder
  std::array<char, kTemporaryPrefix.size() + kTemporaryLetters + 1> temporary{};
  bool named = false;          // the temporary file has the name `temporary` already
  bool target_exists = false;  // a rename, not a link, puts it in place
  bool exchange = false;       // the old file may swap names with the new, then go
  bool keep_old = false;       // the old file, swapped out, stays under the temporary name
  bool kept_old = false;       // and it did
};

// What the commit gives back: the step that failed and its error, or none.
struct Outcome {
  int failed_step = -1;
  int error = 0;
};

// Puts every file of `steps` in place, then syncs their folders when `sync`; on a failure the
// names taken for the files not yet in place are removed. Only system calls, so that it runs in
// the child process of Commit, whatever the parent held.
Outcome PutInPlace(std::span<Step> steps, bool sync) {
  Outcome outcome;
  std::size_t done = 0;
  for (; done < steps.size(); ++done) {
    Step& step = steps[done];
    // A new file takes its name at once: it never has any other.
    if (!step.named && !step.target_exists) {
      const int error = Link(step.file, step.folder, step.target);
      if (error == 0) continue;
      if (error != EEXIST) {
        outcome = {static_cast<int>(done), error};
        break;
      }
    }
    // Otherwise it is named the instant before the rename, so that no name is left for long.
    int error = 0;
    while (!step.named) {
      error = Link(step.file, step.folder, step.temporary.data());
      if (error == EEXIST) {
        NextTemporaryName(step.temporary);
        continue;
      }
      if (error != 0) break;
      step.named = true;
    }
    if (error != 0) {
      outcome = {static_cast<int>(done), error};
      break;
    }
#ifdef RENAME_EXCHANGE
    // Unsynced, the new file takes the old one's place by an exchange: as safe against a
    // failure or a kill as a rename, and without the flush that ext4 starts when a rename
    // replaces a file (bench/README.md). The old file, now under the temporary name, goes.
    if (step.exchange && step.target_exists &&
        ::renameat2(step.folder, step.temporary.data(), step.folder, step.target,
                    RENAME_EXCHANGE) == 0) {
      if (step.keep_old) {
        step.kept_old = true;
      } else {
        ::unlinkat(step.folder, step.temporary.data(), 0);
      }
      step.named = false;
      continue;
    }
#endif
    if (::renameat(step.folder, step.temporary.data(), step.folder, step.target) != 0) {
      outcome = {static_cast<int>(done), errno};
      break;
    }
    step.named = false;
  }
  for (std::size_t i = done; i < steps.size(); ++i) {
    if (steps[i].named) ::unlinkat(steps[i].folder, steps[i].temporary.data(), 0);
  }
  if (outcome.failed_step >= 0 || !sync) return outcome;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (::fsync(steps[i].folder) != 0) return {static_cast<int>(i), errno};
  }
  return outcome;
}

#ifdef __linux__
// What the child process of Commit is given, and gives back.
struct Commitment {
  std::span<Step> steps;
  bool sync = false;
  Outcome outcome{0, EIO};
};

int CommitInChild(void* given) {
  auto& commitment = *static_cast<Commitment*>(given);
  ::setsid();
  commitment.outcome = PutInPlace(commitment.steps, commitment.sync);
  return 0;
}

// PutInPlace in a child process of its own, which neither a kill of this process, nor a signal
// to its group or its terminal, stops: a killed command leaves all its files in place or none,
// and no temporary name. The child shares this process's memory, so that it costs no copy of
// it, and this process waits for it as for a vfork; every signal is held back in it, so that
// no handler of this process runs there. Where no process can be made, here.
Outcome Commit(std::span<Step> steps, bool sync) {
  Commitment commitment{steps, sync};
  constexpr std::size_t kStackBytes = 256 << 10;
  const std::unique_ptr<char[]> stack(new (std::nothrow) char[kStackBytes]);
  if (!stack) return PutInPlace(steps, sync);
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  // The stack grows down, from its end, aligned as the calling convention wants.
  char* const top = stack.get() + kStackBytes - 64;
  const pid_t child = ::clone(CommitInChild, top, CLONE_VM | CLONE_VFORK | SIGCHLD, &commitment);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (child < 0) return PutInPlace(steps, sync);
  // A parent that ignores its children's ends has none to wait for.
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return commitment.outcome;
}
#else
// Without processes (the page's file system in memory), nothing else runs meanwhile.
Outcome Commit(std::span<Step> steps, bool sync) {
  return PutInPlace(steps, sync);
}
#endif

// RemoveStaleTemporaries in the open folder `dir`.
void RemoveStaleTemporariesIn(int dir) {
  const int listed = ::dup(dir);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return;
  }
  ::rewinddir(entries);
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = ::readdir(entries)) {
    const char* name = entry->d_name;
    if (!IsTemporaryName(name)) continue;
    struct stat named {};
    if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) {
      continue;
    }
    // A writer holds its temporary file locked while it runs, and writes into it: one that
    // can be locked and has not changed for a while has lost its writer (where locks do nothing,
    // as in the page's memory, the while is what tells). One that cannot be opened or locked is
    // judged by its age alone.
    const auto unchanged = now - std::chrono::system_clock::from_time_t(named.st_mtim.tv_sec);
    const Fd file(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    bool stale = false;
    if (file.Get() >= 0 && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) {
      struct stat opened {};
      stale = unchanged > std::chrono::seconds(10) && ::fstat(file.Get(), &opened) == 0 &&
              opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    } else if (file.Get() < 0 || errno != EWOULDBLOCK) {
      stale = unchanged > std::chrono::minutes(1);
    }
    if (stale) ::unlinkat(dir, name, 0);
  }
  ::closedir(entries);
}

// One file of a replacing write, from its target found to its new content complete, unnamed or
// under a temporary name held by a lock (RemoveStaleTemporaries).
class Replacement {
 public:
  Replacement(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, Sync sync)
      : shown_(path), bytes_(bytes), sync_(sync) {
    // 1. What the name leads to, through its links, decides how it is written. The system
    //    follows them, "/dev/stdout" and its kind included.
    struct stat st {};
    std::optional<mode_t> kept_mode;
    if (::stat(path.c_str(), &st) == 0) {
      if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        OpenDirect(path);
        return;
      }
      if (S_ISDIR(st.st_mode)) Fail(kWriteFailed, shown_, EISDIR);
      if (!S_ISREG(st.st_mode)) {
        throw Error(Filled(Tr("%1 «\u00a0%2\u00a0»\u00a0: ce n'est ni un fichier ordinaire, ni un "
                              "tube, ni un périphérique."),
                           {Tr(kWriteFailed), shown_.filename().string()}));
      }
      kept_mode = st.st_mode & 0666;
    } else if (errno != ENOENT) {
      Fail(kWriteFailed, shown_, errno);
    }
    // 2. The file the links lead to is the one replaced, in its own folder.
    const std::filesystem::path target = FollowLinks(path);
    name_ = target.filename().string();
    target_exists_ = kept_mode.has_value();
    // 3. A temporary file in that folder, so that the rename stays on one file system.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    folder_ = Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_.Get() < 0) Fail(kWriteFailed, shown_, errno);
    OpenTemporary();
    // 4. Only the read and write bits of the file it replaces; a new one has the umask's.
    if (kept_mode && ::fchmod(file_.Get(), *kept_mode) != 0) Fail(kWriteFailed, shown_, errno);
    // 5. The content, complete, on the disk when asked.
    WriteAll(file_.Get(), bytes_, shown_);
    if (sync_ == Sync::kToDisk && ::fsync(file_.Get()) != 0) Fail(kWriteFailed, shown_, errno);
  }

  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool Direct() const { return direct_; }
  int Folder() const { return folder_.Get(); }
  const std::filesystem::path& Shown() const { return shown_; }

  // A FIFO or a device receives the content here, before any file takes its place.
  void WriteDirect() {
    {
      const BrokenPipeIsAFailure broken_pipe;
      WriteAll(file_.Get(), bytes_, shown_);
    }
    if (::close(file_.Release()) != 0) Fail(kWriteFailed, shown_, errno);
  }

  // How the file takes its place. The temporary name, if it has one, is then the commit's to
  // remove.
  Step TakePlace() {
    Step step;
    step.folder = folder_.Get();
    step.file = file_.Get();
    step.target = name_.c_str();
    const std::string name = temporary_.name.empty() ? TemporaryName() : temporary_.name;
    std::copy(name.begin(), name.end(), step.temporary.begin());
    step.named = !temporary_.name.empty();
    step.target_exists = target_exists_;
    step.exchange = sync_ == Sync::kNo;
    temporary_.name.clear();
    return step;
  }

 private:
  // A FIFO is written into only while a program reads it: with none, the write would wait
  // for ever.
  void OpenDirect(const std::filesystem::path& path) {
    file_ = Fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (file_.Get() < 0) {
      if (errno == ENXIO) {
        throw Error(Filled(Tr("%1 «\u00a0%2\u00a0»\u00a0: aucun programme ne lit ce tube."),
                           {Tr(kWriteFailed), shown_.filename().string()}));
      }
      Fail(kWriteFailed, shown_, errno);
    }
    // Once open, the writes wait for the reader as usual.
    const int flags = ::fcntl(file_.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
      Fail(kWriteFailed, shown_, errno);
    }
    direct_ = true;
  }

  void OpenTemporary() {
#ifdef O_TMPFILE
    file_ = Fd(::openat(folder_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file_.Get() >= 0) {
      // Held from the start, so that its name, once it has one, is never taken for a stale one.
      ::flock(file_.Get(), LOCK_EX);
      return;
    }
    // Only a file system that has no unnamed files makes a named one worth trying.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      Fail(kWriteFailed, shown_, errno);
    }
#endif
    for (;;) {
      std::string name = TemporaryName();
      file_ =
          Fd(::openat(folder_.Get(), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
      if (file_.Get() < 0) {
        if (errno != EEXIST) Fail(kWriteFailed, shown_, errno);
        continue;
      }
      // Between its creation and its lock, another program may have taken the file for a stale
      // one and removed it: then another name.
      ::flock(file_.Get(), LOCK_EX);
      struct stat own {};
      struct stat named {};
      if (::fstat(file_.Get(), &own) == 0 &&
          ::fstatat(folder_.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          own.st_dev == named.st_dev && own.st_ino == named.st_ino) {
        temporary_.name = std::move(name);
        return;
      }
    }
  }

  std::filesystem::path shown_;  // the name the user gave, for the messages
  std::span<const std::uint8_t> bytes_;
  Sync sync_;
  std::string name_;  // the target's name in its folder
  Fd folder_;
  Fd file_;  // the temporary file, or the FIFO or device written into
  // The temporary file's name while it has one; a write that fails removes it again.
  struct Temporary {
    const Fd& folder;
    std::string name;
    ~Temporary() {
      if (!name.empty()) ::unlinkat(folder.Get(), name.c_str(), 0);
    }
  } temporary_{folder_, {}};
  bool direct_ = false;
  bool target_exists_ = false;
};

// An exclusive lock on each distinct folder, taken in one order by every program.
class FolderLocks {
 public:
  explicit FolderLocks(const std::vector<int>& folders) {
    std::vector<std::pair<std::pair<dev_t, ino_t>, int>> distinct;
    for (int fd : folders) {
      struct stat st {};
      if (::fstat(fd, &st) != 0) continue;
      distinct.push_back({{st.st_dev, st.st_ino}, fd});
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   distinct.end());
    for (const auto& entry : distinct) {
      // A folder that cannot be locked (a network share) is written unlocked.
      while (::flock(entry.second, LOCK_EX) != 0 && errno == EINTR) {
      }
      locked_.push_back(entry.second);
    }
  }
  ~FolderLocks() {
    for (int fd : locked_) ::flock(fd, LOCK_UN);
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  std::vector<int> locked_;
};

}  // namespace

void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        Sync sync) {
  const FileToWrite file[] = {{path, bytes}};
  WriteFilesReplacing(file, sync);
}

void WriteFilesReplacing(std::span<const FileToWrite> files, Sync sync) {
  // 1. Every file complete, unnamed where the file system allows.
  std::vector<std::unique_ptr<Replacement>> replacements;
  for (const FileToWrite& file : files) {
    replacements.push_back(std::make_unique<Replacement>(file.path, file.bytes, sync));
  }
  // 2. The folders of files to keep rid of what killed writes left there; the snapshot's,
  //    written before every event, only at the start of the program.
  for (const auto& replacement : replacements) {
    if (!replacement->Direct() && sync == Sync::kToDisk) {
      RemoveStaleTemporariesIn(replacement->Folder());
    }
  }
  // 3. The FIFOs and devices, which nothing can take back, before any file is replaced.
  for (const auto& replacement : replacements) {
    if (replacement->Direct()) replacement->WriteDirect();
  }
  // 4. Then all take their names at once, under the lock of their folders.
  std::vector<Step> steps;
  std::vector<const Replacement*> shown;
  for (const auto& replacement : replacements) {
    if (replacement->Direct()) continue;
    steps.push_back(replacement->TakePlace());
    shown.push_back(replacement.get());
  }
  if (steps.empty()) return;
  std::vector<int> folders;
  for (const Step& step : steps) folders.push_back(step.folder);
  const FolderLocks locks(folders);
  // A single new file takes its name in one system call, which nothing can interrupt. A single
  // unsynced file, the snapshot, is put in place here: a child process would double the time
  // of every event, and a kill can at worst leave the old snapshot under a temporary name.
  const bool here =
      steps.size() == 1 && (sync == Sync::kNo || (!steps[0].named && !steps[0].target_exists));
  const Outcome outcome =
      here ? PutInPlace(steps, sync == Sync::kToDisk) : Commit(steps, sync == Sync::kToDisk);
  if (outcome.failed_step >= 0) {
    Fail(kWriteFailed, shown[static_cast<std::size_t>(outcome.failed_step)]->Shown(),
         outcome.error);
  }
}

// The spare is held by its name and its identity only, not open: an open file would keep its
// file system from being made read-only or taken out.
struct FileRewriter::Spare {
  std::filesystem::path path;  // the target as the writer was given it, without links
  Fd folder;
  std::string target;  // the target's name in `folder`
  std::string name;    // the spare's temporary name there
  dev_t device = 0;    // which file that name gave the spare
  ino_t inode = 0;

  ~Spare() {
    struct stat named {};
    if (::fstatat(folder.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && Is(named)) {
      ::unlinkat(folder.Get(), name.c_str(), 0);
    }
  }

  bool Is(const struct stat& st) const { return st.st_dev == device && st.st_ino == inode; }

  // `bytes` written over the spare, which then swaps names with the target; false, and the
  // target untouched, when `given` is no longer the regular file of this folder the spare was
  // made beside, or when the spare is gone: another program may remove it.
  bool WriteOver(const std::filesystem::path& given, std::span<const std::uint8_t> bytes) {
#ifdef RENAME_EXCHANGE
    struct stat at_path {};
    struct stat in_folder {};
    if (given != path || ::lstat(path.c_str(), &at_path) != 0 || !S_ISREG(at_path.st_mode) ||
        ::fstatat(folder.Get(), target.c_str(), &in_folder, AT_SYMLINK_NOFOLLOW) != 0 ||
        in_folder.st_dev != at_path.st_dev || in_folder.st_ino != at_path.st_ino) {
      return false;
    }
    // Locked while written, as the temporary files of every write are.
    const Fd file(::openat(folder.Get(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat own {};
    if (file.Get() < 0 || ::fstat(file.Get(), &own) != 0 || !Is(own) ||
        ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
      return false;
    }
    const mode_t mode = at_path.st_mode & 0666;
    if ((own.st_mode & 0666) != mode && ::fchmod(file.Get(), mode) != 0) {
      Fail(kWriteFailed, path, errno);
    }
    WriteAll(file.Get(), bytes, path);
    if (static_cast<std::uintmax_t>(own.st_size) > bytes.size() &&
        ::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0) {
      Fail(kWriteFailed, path, errno);
    }
    {
      const FolderLocks locks({folder.Get()});
      if (::renameat2(folder.Get(), name.c_str(), folder.Get(), target.c_str(), RENAME_EXCHANGE) !=
          0) {
        // One of the two names gone since they were looked at: the write starts again afresh.
        if (errno == ENOENT) return false;
        Fail(kWriteFailed, path, errno);
      }
    }
    // The file swapped out is the next spare.
    device = in_folder.st_dev;
    inode = in_folder.st_ino;
    return true;
#else
    (void)given;
    (void)bytes;
    return false;
#endif
  }
};

FileRewriter::FileRewriter() = default;
FileRewriter::~FileRewriter() = default;
FileRewriter::FileRewriter(const FileRewriter&) {}
FileRewriter& FileRewriter::operator=(const FileRewriter&) {
  return *this;
}
FileRewriter::FileRewriter(FileRewriter&&) noexcept = default;
FileRewriter& FileRewriter::operator=(FileRewriter&&) noexcept = default;

void FileRewriter::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (spare_ && spare_->WriteOver(path, bytes)) return;
  // The spare that could not be written over goes once a new file has taken the target's place;
  // a write that fails keeps it: in a folder that turned read-only it could not be removed, and a
  // new spare beside it at each snapshot would fill the disk.
  std::unique_ptr<Spare> unused = std::move(spare_);
  try {
    WriteAfresh(path, bytes);
  } catch (...) {
    if (!spare_) spare_ = std::move(unused);
    throw;
  }
}

void FileRewriter::WriteAfresh(const std::filesystem::path& path,
                               std::span<const std::uint8_t> bytes) {
  // As WriteFileReplacing, the file swapped out kept where the target is reached without links.
  struct stat st {};
  const bool plain = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  Replacement replacement(path, bytes, Sync::kNo);
  if (replacement.Direct()) {
    replacement.WriteDirect();
    return;
  }
  Step step = replacement.TakePlace();
  step.keep_old = plain;
  Outcome outcome;
  {
    const FolderLocks locks({step.folder});
    outcome = PutInPlace({&step, 1}, false);
  }
  if (outcome.failed_step >= 0) Fail(kWriteFailed, path, outcome.error);
  if (!step.kept_old) return;
  // The file swapped out becomes the spare; one that cannot be kept track of goes, as it did.
  struct stat swapped_out {};
  Fd folder(::dup(step.folder));
  if (folder.Get() < 0 ||
      ::fstatat(step.folder, step.temporary.data(), &swapped_out, AT_SYMLINK_NOFOLLOW) != 0) {
    ::unlinkat(step.folder, step.temporary.data(), 0);
    return;
  }
  spare_ = std::make_unique<Spare>();
  spare_->path = path;
  spare_->folder = std::move(folder);
  spare_->target = step.target;
  spare_->name = step.temporary.data();
  spare_->device = swapped_out.st_dev;
  spare_->inode = swapped_out.st_ino;
}

bool IsTemporaryName(std::string_view name) {
  return name.size() == kTemporaryPrefix.size() + kTemporaryLetters &&
         name.starts_with(kTemporaryPrefix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()),
                     name.end(), [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

void MakeFolders(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat st {};
    if (::stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    const std::string reason = error == EEXIST
                                   ? Tr("un fichier qui n'est pas un dossier porte déjà ce nom")
                                   : Reason(error);
    throw Error(Filled(Tr("Impossible de créer le dossier «\u00a0%1\u00a0»\u00a0: %2."),
                       {made.string(), reason}));
  }
}

void RemoveStaleTemporaries(const std::filesystem::path& folder) {
  const Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) RemoveStaleTemporariesIn(dir.Get());
}

std::filesystem::path WrittenFile(const std::filesystem::path& path) {
  try {
    return FollowLinks(path);
  } catch (const Error&) {
    return path;
  }
}

}  // namespace terravel
