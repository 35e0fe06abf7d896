#include "files/own_files.h"

#include <sys/stat.h>

#include "platform/file_io.h"

namespace terravel {

std::optional<std::string> SameFileAs(const std::filesystem::path& path,
                                      const std::filesystem::path& folder,
                                      std::span<const char* const> names) {
  struct stat written {};
  if (::stat(path.c_str(), &written) != 0) return std::nullopt;
  for (const char* name : names) {
    struct stat own {};
    if (::stat(FindFile(folder, name).c_str(), &own) == 0 && own.st_dev == written.st_dev &&
        own.st_ino == written.st_ino) {
      return name;
    }
  }
  return std::nullopt;
}

bool RefusesOwnFile(const Section& section, Outside& outside, const std::filesystem::path& path) {
  const char* const snapshot[] = {kSnapshotName};
  std::optional<std::string> own = SameFileAs(path, section.Folder(), kDataFileNames);
  if (!own) own = SameFileAs(path, section.Folder(), snapshot);
  if (!own) return false;
  outside.ErrorBox("« " + path.filename().string() + " » est le fichier « " + *own +
                   " » de Terravel : il n'est pas remplacé. Choisissez un autre nom.");
  return true;
}

}  // namespace terravel
