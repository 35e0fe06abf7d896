// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <string>

#include "platform/error.h"
#include "platform/translation.h"

namespace terravel {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports a failure by a jump back to where the write started; its message is kept
// there, and turned into an Error once the write is abandoned.
void KeepMessage(png_structp png, png_const_charp message) {
  auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
  *kept = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The rows of the picture as libpng takes them, 8-bit RGB.
std::vector<std::uint8_t> RgbRows(const Bitmap& picture) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.Pixels().size() * 3);
  for (const Colour c : picture.Pixels()) {
    rgb.push_back(Red(c));
    rgb.push_back(Green(c));
    rgb.push_back(Blue(c));
  }
  return rgb;
}

// Writes the file into `out`; false with `message` set when libpng fails. Nothing with a
// destructor lives in this frame, which a jump would skip.
bool Write(const std::vector<std::uint8_t>& rgb, int width, int height,
           std::vector<std::uint8_t>& out, std::string& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KeepMessage, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The textures are fine-grained, which no row filter predicts: unfiltered rows and the
  // fastest deflate give files nearly as small as the defaults, four times faster, which a class
  // report of a hundred pictures feels (measured on the program's sections).
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& picture) {
  if (picture.Empty()) throw Error(Tr("Une image vide ne peut être écrite en PNG."));
  const std::vector<std::uint8_t> rgb = RgbRows(picture);
  std::vector<std::uint8_t> png;
  std::string message = Tr("mémoire insuffisante");
  if (!Write(rgb, picture.Width(), picture.Height(), png, message)) {
    throw Error(Filled(Tr("Impossible de coder l'image en PNG\u00a0: %1"), {message}));
  }
  return png;
}

}  // namespace terravel
