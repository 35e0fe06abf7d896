// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever the reader accepts lies within its limits, decodes to the last pixel and survives the
// writer unchanged, a picture with no pixel keeping its sides too.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/bmp.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  terravel::Bitmap picture;
  try {
    picture = terravel::DecodeBmp(std::span(data, size));
  } catch (const terravel::Error&) {
    return 0;
  }
  if (picture.Width() > terravel::kMaxBmpSide || picture.Height() > terravel::kMaxBmpSide ||
      std::int64_t{picture.Width()} * picture.Height() > terravel::kMaxBmpPixels) {
    std::abort();
  }
  const terravel::Bitmap again = terravel::DecodeBmp(terravel::EncodeBmp(picture));
  if (!(again == picture)) std::abort();
  return 0;
}
