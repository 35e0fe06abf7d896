// SPDX-License-Identifier: GPL-3.0-or-later
// The module loaded after the first frame: the media player on Qt Multimedia.

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

#include "shell/sound_backend.h"

namespace terravel {
namespace {

class QtSoundBackend : public SoundBackend {
 public:
  QtSoundBackend() {
    // Queued, so that the player is not closed from inside its own notification.
    QObject::connect(
        &effect_, &QSoundEffect::statusChanged, &context_,
        [this] {
          if (effect_.status() == QSoundEffect::Error) Close();
        },
        Qt::QueuedConnection);
  }

  void Prepare() override { QMediaDevices::defaultAudioOutput(); }

  void Play(const std::filesystem::path& file) override {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    effect_.setAudioDevice(device);
    effect_.setSource(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
    effect_.play();
  }

  void Close() override {
    effect_.stop();
    effect_.setSource(QUrl());
  }

  bool IsOpen() const override { return !effect_.source().isEmpty(); }

 private:
  QObject context_;
  QSoundEffect effect_;
};

}  // namespace
}  // namespace terravel

extern "C" Q_DECL_EXPORT terravel::SoundBackend* TerravelCreateSoundBackend() {
  return new terravel::QtSoundBackend;
}
