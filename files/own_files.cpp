// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/own_files.h"

#include <sys/stat.h>

#include "platform/ascii.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace terravel {
namespace {

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder an empty path stands for is the current one.
std::filesystem::path FolderOrCurrent(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::optional<std::string> OwnFileAt(const std::filesystem::path& path,
                                     const std::filesystem::path& folder,
                                     std::span<const char* const> names) {
  // 1. An existing file of the folder, whatever name or link leads to it.
  struct stat written {};
  if (::stat(path.c_str(), &written) == 0) {
    for (const char* name : names) {
      struct stat own {};
      if (::stat(FindFile(folder, name).c_str(), &own) == 0 && SameInode(own, written)) {
        return name;
      }
    }
  }
  // 2. One of the names in the folder itself, in any letter case, there or not yet: under the
  //    name given, or the one its links lead to, where the write lands.
  struct stat own_folder {};
  if (::stat(FolderOrCurrent(folder).c_str(), &own_folder) != 0) return std::nullopt;
  for (const std::filesystem::path& landing : {path, WrittenFile(path)}) {
    struct stat target_folder {};
    if (::stat(FolderOrCurrent(landing.parent_path()).c_str(), &target_folder) != 0 ||
        !SameInode(target_folder, own_folder)) {
      continue;
    }
    const std::string file = landing.filename().string();
    for (const char* name : names) {
      if (SameIgnoringCase(file, name)) return name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ProgramFileAt(const std::filesystem::path& path,
                                         const std::filesystem::path& folder) {
  const char* const snapshot[] = {kSnapshotName};
  std::optional<std::string> own = OwnFileAt(path, folder, kDataFileNames);
  if (!own) own = OwnFileAt(path, folder, snapshot);
  return own;
}

const char* HelpFileName() {
  return CurrentLanguage() == Language::kEnglish ? kEnglishHelpName : "GEOLOGIE.HLP";
}

bool RefusesOwnFile(const Section& section, Outside& outside, const std::filesystem::path& path) {
  const std::optional<std::string> own = ProgramFileAt(path, section.Folder());
  if (!own) return false;
  outside.ErrorBox(Filled(Tr("«\u00a0%1\u00a0» désigne le fichier «\u00a0%2\u00a0» de "
                             "Terravel\u00a0: rien n'est écrit. Choisissez un autre nom ou un "
                             "autre dossier."),
                          {path.filename().string(), *own}));
  return true;
}

}  // namespace terravel
