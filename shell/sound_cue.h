// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "shell/sound_backend.h"

namespace terravel {

// The hidden media player `MediaPlayer1`: closed, or open on one sound file that plays by
// itself. Nothing it does ever fails towards its caller or shows a message.
class SoundCue {
 public:
  // Sound files are looked up by name in `folder`, letter case aside. The sound module is
  // looked for in `module_folder`, the program's own folder when empty.
  explicit SoundCue(std::filesystem::path folder, std::filesystem::path module_folder = {});
  ~SoundCue();
  SoundCue(const SoundCue&) = delete;
  SoundCue& operator=(const SoundCue&) = delete;

  // `PlayWave`: closes the sound still open, opens `name` on the default sound device and
  // starts it without waiting for it. A missing file, sound module or sound device leaves the
  // player closed; a file that cannot be decoded closes it when the sound system finds out.
  // The first sound loads the sound module.
  void PlayWave(const std::string& name);
  // Stop sound.
  void Close();
  bool IsOpen() const;
  // Whether the sound module has been loaded.
  bool Loaded() const { return backend_ != nullptr; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path module_folder_;
  bool load_tried_ = false;
  std::unique_ptr<SoundBackend> backend_;
};

}  // namespace terravel
