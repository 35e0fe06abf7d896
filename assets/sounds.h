// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace terravel {

constexpr int kSampleRate = 22050;

// A WAV file: RIFF, 16-bit mono PCM at kSampleRate.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples);

// The sound cues, one per event, each well under a second and a half.
std::vector<std::uint8_t> MakeSedimeWav();   // water settling: a soft flow and bubbles
std::vector<std::uint8_t> MakePlisseWav();   // layers bending: a slow creak
std::vector<std::uint8_t> MakeCasseWav();    // rock breaking: a sharp crack
std::vector<std::uint8_t> MakeErodeWav();    // wind and sand scraping the surface
std::vector<std::uint8_t> MakeGraniteWav();  // magma rising: a deep rumble

}  // namespace terravel
