#include "files/own_files.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/ascii.h"
#include "platform/error.h"
#include "section/section.h"

namespace terravel {
namespace {

constexpr std::string_view kOwnDataFiles[] = {
    "Couche1.bmp", "Couche2.bmp", "Couche3.bmp", "Granit.bmp",  "Granit0.bmp",  "Sedime.Wav",
    "Plisse.Wav",  "Casse.Wav",   "Erode.Wav",   "Granite.Wav", "GEOLOGIE.HLP", kSnapshotName};

}  // namespace

std::span<const std::string_view> OwnDataFiles() {
  return kOwnDataFiles;
}

void RefuseOwnDataFile(const std::filesystem::path& folder, const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  const bool own_name = std::ranges::any_of(
      kOwnDataFiles, [&](std::string_view own) { return SameIgnoringCase(name, own); });
  if (!own_name) return;
  std::error_code ec;
  const std::filesystem::path target_folder = target.has_parent_path() ? target.parent_path() : ".";
  if (!std::filesystem::equivalent(target_folder, folder.empty() ? "." : folder, ec)) return;
  throw Error("« " + name +
              " » est un des fichiers dont Terravel a besoin (ses textures, ses sons, son aide, "
              "son instantané) : le remplacer l'empêcherait de fonctionner. Rien n'a été écrit ; "
              "choisissez un autre nom ou un autre dossier.");
}

}  // namespace terravel
