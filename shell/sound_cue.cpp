// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/sound_cue.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <system_error>

#include "platform/file_io.h"
#include "shell/first_frame.h"

namespace terravel {

SoundCue::SoundCue(std::filesystem::path folder, std::filesystem::path module_folder)
    : folder_(std::move(folder)), module_folder_(std::move(module_folder)) {
  AfterFirstFrame(context_, [this] { StartLoad(); });
}

SoundCue::~SoundCue() {
  // The loading thread is waited for by `create_`'s destructor; then nothing posts any more.
  if (create_.valid()) create_.wait();
}

void SoundCue::StartLoad() {
  if (create_.valid()) return;
  const QString folder = module_folder_.empty() ? QCoreApplication::applicationDirPath()
                                                : QFile::decodeName(module_folder_.c_str());
  // Loading the module maps and links Qt Multimedia, the audio server's client and the codecs:
  // several milliseconds, spent on a thread of its own. The player itself is made on the
  // application's thread, which its objects belong to, as soon as the module is there.
  create_ = std::async(std::launch::async, [this, path = folder + "/" + kSoundModule] {
    // Never unloaded: the sound system keeps threads of its own.
    QLibrary module(path);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto create =
        reinterpret_cast<CreateSoundBackendFunction>(module.resolve(kCreateSoundBackend));
    QMetaObject::invokeMethod(
        &context_, [this] { Make(); }, Qt::QueuedConnection);
    return create;
  });
}

void SoundCue::Make() {
  // Once only: a module that cannot be loaded leaves the program silent for the run.
  if (make_tried_) return;
  make_tried_ = true;
  StartLoad();
  if (const CreateSoundBackendFunction create = create_.get()) {
    backend_.reset(create());
    // The sound system and its device are looked up now rather than at the first sound.
    backend_->Prepare();
  }
}

void SoundCue::PlayWave(const std::string& name) {
  Close();
  const std::filesystem::path file = FindFile(folder_, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  Make();
  if (backend_) backend_->Play(std::filesystem::absolute(file, ec));
}

void SoundCue::Close() {
  if (backend_) backend_->Close();
}

bool SoundCue::IsOpen() const {
  return backend_ && backend_->IsOpen();
}

}  // namespace terravel
