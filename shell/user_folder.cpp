// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/user_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// Larger than any data file the program reads: the help, its largest, is some tens of kilobytes.
constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;

// `getenv` gives null for an unset variable, hence the first test; an empty value fails the
// second, its first character being the terminator.
bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

}  // namespace

// A relative `xdg_data_home` is passed over as if unset. With only `home` usable, "/home/a" gives
// "/home/a/.local/share/terravel".
std::filesystem::path UserFolder(const char* xdg_data_home, const char* home) {
  if (IsAbsolute(xdg_data_home)) return std::filesystem::path(xdg_data_home) / "terravel";
  if (IsAbsolute(home)) return std::filesystem::path(home) / ".local/share/terravel";
  throw Error(
      Tr("Le dossier personnel est inconnu (HOME n'est pas un chemin absolu)\u00a0: Terravel ne "
         "sait où faire son dossier de travail."));
}

void PrepareUserFolder(const std::filesystem::path& installed, const std::filesystem::path& work) {
  MakeFolders(work);
  std::error_code ec;
  std::filesystem::directory_iterator it(installed, ec);
  if (ec) {
    throw Error(Filled(Tr("Les fichiers de Terravel sont introuvables dans «\u00a0%1\u00a0»."),
                       {installed.string()}));
  }
  for (const std::filesystem::directory_entry& file : it) {
    if (!file.is_regular_file(ec)) continue;
    const std::filesystem::path copy = work / file.path().filename();
    const std::filesystem::file_time_type installed_time = file.last_write_time(ec);
    if (ec) continue;
    // A copy that does not exist yet sets `ec`, so the test below lets the file through to be
    // written.
    const std::filesystem::file_time_type copy_time = std::filesystem::last_write_time(copy, ec);
    // An equal or later time keeps the copy, changes made in it included; a newer installed file
    // replaces it.
    if (!ec && copy_time >= installed_time) continue;
    WriteFileReplacing(copy, ReadFile(file.path(), kMaxDataFileBytes), Sync::kNo);
    // The copy takes the installed file's time instead of the time of copying. Otherwise a file
    // dated 10:00 and copied at 12:00 would hide an update dated 11:00.
    std::filesystem::last_write_time(copy, installed_time, ec);
  }
}

std::optional<std::filesystem::path> InstalledDataFolder(
    const std::filesystem::path& program_folder) {
  const std::filesystem::path data = program_folder / TERRAVEL_INSTALLED_DATA;
  std::error_code ec;
  // Without this folder `EnterUserFolder` succeeds at once and leaves the working folder as it
  // was.
  if (!std::filesystem::is_directory(data, ec)) return std::nullopt;
  return data.lexically_normal();
}

bool EnterUserFolder(std::optional<std::string>& list) {
  const std::optional<std::filesystem::path> installed =
      InstalledDataFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  if (!installed) return true;
  try {
    const std::filesystem::path work =
        UserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    PrepareUserFolder(*installed, work);
    // Must come before the change of folder below: a relative path is resolved against the current
    // folder, and would afterwards point into `work`.
    if (list) list = std::filesystem::absolute(*list).string();
    std::error_code ec;
    std::filesystem::current_path(work, ec);
    if (ec) {
      throw Error(Filled(Tr("Terravel ne peut travailler dans son dossier «\u00a0%1\u00a0»."),
                         {work.string()}));
    }
    return true;
  } catch (const Error& e) {
    // An `Error` from any step above ends here, shown to the user before false is returned.
    QMessageBox box(QMessageBox::Critical, Tr("Erreur"), QString::fromStdString(e.what()),
                    QMessageBox::Ok);
    box.exec();
    return false;
  }
}

}  // namespace terravel
