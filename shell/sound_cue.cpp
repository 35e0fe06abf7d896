#include "shell/sound_cue.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QUrl>
#include <system_error>

#include "platform/file_io.h"

namespace terravel {

SoundCue::SoundCue(std::filesystem::path folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
  // Queued, so that the player is not closed from inside its own notification.
  connect(
      &effect_, &QSoundEffect::statusChanged, this,
      [this] {
        if (effect_.status() == QSoundEffect::Error) Close();
      },
      Qt::QueuedConnection);
}

void SoundCue::PlayWave(const std::string& name) {
  Close();
  const std::filesystem::path file = FindFile(folder_, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  effect_.setAudioDevice(device);
  effect_.setSource(
      QUrl::fromLocalFile(QFile::decodeName(std::filesystem::absolute(file, ec).c_str())));
  effect_.play();
}

void SoundCue::Close() {
  effect_.stop();
  effect_.setSource(QUrl());
}

bool SoundCue::IsOpen() const {
  return !effect_.source().isEmpty();
}

}  // namespace terravel
