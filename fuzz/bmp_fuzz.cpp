// Whatever the reader accepts decodes to the last pixel and survives the writer unchanged.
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
  if (picture.Empty()) return 0;
  const terravel::Bitmap again = terravel::DecodeBmp(terravel::EncodeBmp(picture));
  if (!(again == picture)) std::abort();
  return 0;
}
