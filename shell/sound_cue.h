// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <filesystem>
#include <future>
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
  // The sound module is loaded once the application has painted its first frame, aside, so
  // that neither the start-up nor the first click waits for it; a sound before that loads it.
  void PlayWave(const std::string& name);
  // Stop sound.
  void Close();
  bool IsOpen() const;
  // Whether the sound module has been loaded and its player made.
  bool Loaded() const { return backend_ != nullptr; }

 private:
  // Starts loading the module on a thread of its own, once.
  void StartLoad();
  // Makes the player from the loaded module, on the application's thread, once.
  void Make();

  std::filesystem::path folder_;
  std::filesystem::path module_folder_;
  bool make_tried_ = false;
  std::unique_ptr<SoundBackend> backend_;
  // Receives what the loading thread hands back to the application's thread.
  QObject context_;
  // The module's function that makes a player, or none. Destroyed first: its destructor waits
  // for the loading thread, which may still post to `context_`.
  std::future<CreateSoundBackendFunction> create_;
};

}  // namespace terravel
