// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace terravel {

// The sound system's side of the media player, in a module of its own: the sound libraries
// (Qt Multimedia, the audio server's client, the codecs) are loaded with it after the first
// frame, not at start-up.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Looks up the sound system and its default device, which the first sound would otherwise
  // wait for.
  virtual void Prepare() = 0;
  // Opens `file` on the default sound device and starts it without waiting. Without a device
  // the player stays closed; a file that cannot be decoded closes it once the sound system
  // finds out.
  virtual void Play(const std::filesystem::path& file) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

// The module's file name without prefix or suffix, and the function it exports, which makes
// a backend that its caller owns.
constexpr char kSoundModule[] = "terravel_sound";
constexpr char kCreateSoundBackend[] = "TerravelCreateSoundBackend";
using CreateSoundBackendFunction = SoundBackend* (*)();

}  // namespace terravel
