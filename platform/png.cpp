#include "platform/png.h"

#include <png.h>

#include <string>

#include "platform/error.h"
#include "platform/file_io.h"

namespace terravel {
namespace {

// libpng's simplified writer, which cleans up after itself on failure.
class PngImage {
 public:
  PngImage(int width, int height) {
    image_.version = PNG_IMAGE_VERSION;
    image_.width = static_cast<png_uint_32>(width);
    image_.height = static_cast<png_uint_32>(height);
    image_.format = PNG_FORMAT_RGB;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  // Writes into `memory` (nothing: only measures) and gives the size the file takes.
  png_alloc_size_t Write(std::uint8_t* memory, png_alloc_size_t room,
                         const std::vector<std::uint8_t>& rgb) {
    png_alloc_size_t size = room;
    if (!png_image_write_to_memory(&image_, memory, &size, 0, rgb.data(), 0, nullptr)) {
      throw Error(std::string("Impossible de coder l'image en PNG : ") + image_.message);
    }
    return size;
  }

 private:
  png_image image_{};
};

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& picture) {
  if (picture.Empty()) throw Error("Une image vide ne peut être écrite en PNG.");
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.Pixels().size() * 3);
  for (const Colour c : picture.Pixels()) {
    rgb.push_back(Red(c));
    rgb.push_back(Green(c));
    rgb.push_back(Blue(c));
  }
  PngImage image(picture.Width(), picture.Height());
  std::vector<std::uint8_t> png(image.Write(nullptr, 0, rgb));
  png.resize(image.Write(png.data(), png.size(), rgb));
  return png;
}

void WritePngFile(const std::filesystem::path& path, const Bitmap& picture) {
  WriteFileReplacing(path, EncodePng(picture));
}

}  // namespace terravel
