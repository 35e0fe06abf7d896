#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/error.h"

namespace terravel {
namespace {

std::string Reason(int error) {
  switch (error) {
    case ENOENT:
      return "fichier ou dossier introuvable";
    case EACCES:
    case EPERM:
      return "accès refusé";
    case EROFS:
      return "support en lecture seule";
    case ENOSPC:
    case EDQUOT:
      return "plus de place sur le disque";
    case EISDIR:
      return "c'est un dossier";
    case ENOTDIR:
      return "chemin invalide";
    case ENAMETOOLONG:
      return "nom trop long";
    case EIO:
      return "erreur d'entrée-sortie";
    default:
      return "erreur système " + std::to_string(error);
  }
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw Error(std::string(what) + " « " + path.filename().string() + " » : " + Reason(error) + ".");
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// `path` opened for reading once it is known to be a regular file, and its size in `size`.
int OpenRegularFile(const std::filesystem::path& path, std::uintmax_t& size) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) Fail("Impossible d'ouvrir le fichier", path, errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail("Impossible de lire le fichier", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("Impossible de lire le fichier", path, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    throw Error("« " + path.filename().string() + " » n'est pas un fichier ordinaire.");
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
    if (errno != EINTR) Fail("Impossible de lire le fichier", path, errno);
  }
}

}  // namespace

std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path exact = folder / name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  auto lower = [](std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  };
  const std::string wanted = lower(name);
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == wanted) return it->path();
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

void ReadFileInto(const std::filesystem::path& path, std::size_t max_bytes,
                  std::vector<std::uint8_t>& bytes) {
  auto too_large = [&] {
    throw Error("Le fichier « " + path.filename().string() + " » est trop volumineux.");
  };
  std::uintmax_t size = 0;
  const Fd fd(OpenRegularFile(path, size));
  if (size > max_bytes) too_large();
  // Read straight into a buffer of the file's size. The size is only a hint: the file is read
  // to its end whatever it holds by then.
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      std::uint8_t more[1 << 12];
      const std::size_t got = ReadSome(fd, path, more, sizeof more);
      if (got == 0) return;
      if (bytes.size() + got > max_bytes) too_large();
      bytes.insert(bytes.end(), more, more + got);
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

void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const char* const kWrite = "Impossible d'écrire le fichier";
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The replaced file keeps its permissions; a new one gets those the user's umask gives.
  mode_t mode = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp_name = ".";
  temp_name += path.filename().string();
  temp_name += ".XXXXXX";
  std::string temp = (folder / temp_name).string();
  Fd fd(::mkstemp(temp.data()));
  if (fd.Get() < 0) Fail(kWrite, path, errno);
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    Fail(kWrite, path, error);
  };
  if (::fchmod(fd.Get(), mode) != 0) fail(errno);
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = ::write(fd.Get(), p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  if (::close(fd.Release()) != 0) fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
}

}  // namespace terravel
