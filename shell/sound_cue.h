#pragma once

#include <QObject>
#include <QSoundEffect>
#include <filesystem>
#include <string>

namespace terravel {

// The hidden media player `MediaPlayer1`: closed, or open on one sound file that plays by
// itself. Nothing it does ever fails towards its caller or shows a message.
class SoundCue : public QObject {
  Q_OBJECT

 public:
  // Sound files are looked up by name in `folder`, letter case aside.
  explicit SoundCue(std::filesystem::path folder, QObject* parent = nullptr);

  // `PlayWave`: closes the sound still open, opens `name` on the default sound device and
  // starts it without waiting for it. A missing file or sound device leaves the player closed;
  // a file that cannot be decoded closes it when the sound system finds out.
  void PlayWave(const std::string& name);
  // Stop sound.
  void Close();
  bool IsOpen() const;

 private:
  std::filesystem::path folder_;
  QSoundEffect effect_;
};

}  // namespace terravel
