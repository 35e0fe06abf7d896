// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/sound_cue.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <system_error>

#include "platform/file_io.h"

namespace terravel {

SoundCue::SoundCue(std::filesystem::path folder, std::filesystem::path module_folder)
    : folder_(std::move(folder)), module_folder_(std::move(module_folder)) {}

SoundCue::~SoundCue() = default;

void SoundCue::PlayWave(const std::string& name) {
  Close();
  const std::filesystem::path file = FindFile(folder_, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  // Once only: a module that cannot be loaded leaves the program silent for the run.
  if (!load_tried_) {
    load_tried_ = true;
    const QString folder = module_folder_.empty() ? QCoreApplication::applicationDirPath()
                                                  : QFile::decodeName(module_folder_.c_str());
    // Never unloaded: the sound system keeps threads of its own.
    QLibrary module(folder + "/" + kSoundModule);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (const auto create =
            reinterpret_cast<CreateSoundBackendFunction>(module.resolve(kCreateSoundBackend))) {
      backend_.reset(create());
    }
  }
  if (backend_) backend_->Play(std::filesystem::absolute(file, ec));
}

void SoundCue::Close() {
  if (backend_) backend_->Close();
}

bool SoundCue::IsOpen() const {
  return backend_ && backend_->IsOpen();
}

}  // namespace terravel
