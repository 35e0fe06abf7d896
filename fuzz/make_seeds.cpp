// Writes the seed corpus of each fuzz target into the folder given: valid pictures of every
// depth and header kind.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;
using terravel::testing::BmpBuilder;
using terravel::testing::Put;

void Seed(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(folder);
  terravel::WriteFileReplacing(folder / name, bytes);
}

void BmpSeeds(const fs::path& folder) {
  terravel::Bitmap picture(5, 3);
  for (int i = 0; i < 15; ++i) picture.SetPixel(i % 5, i / 5, static_cast<terravel::Colour>(i * 0x10203));
  Seed(folder, "writer-24", terravel::EncodeBmp(picture));
  for (int bits : {1, 4, 8}) {
    for (int header : {12, 40}) {
      BmpBuilder b;
      b.header = header;
      b.bits = bits;
      b.width = 5;
      b.height = 3;
      const int colours = 1 << bits;
      for (int i = 0; i < colours; ++i) Put(b.extra, static_cast<std::uint32_t>(i * 0x010101), header == 12 ? 3 : 4);
      const int row = ((5 * bits + 31) / 32) * 4;
      for (int i = 0; i < row * 3; ++i) b.pixels.push_back(static_cast<std::uint8_t>(i * 37));
      Seed(folder, "palette-" + std::to_string(bits) + "-" + std::to_string(header), b.Build());
    }
  }
  for (int bits : {16, 32}) {
    for (std::uint32_t compression : {0u, 3u}) {
      BmpBuilder b;
      b.bits = bits;
      b.width = 3;
      b.height = -2;
      b.compression = compression;
      if (compression == 3) {
        for (std::uint32_t m : bits == 16 ? std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F}
                                          : std::vector<std::uint32_t>{0xFF, 0xFF00, 0xFF0000}) {
          Put(b.extra, m, 4);
        }
      }
      const int row = ((3 * bits + 31) / 32) * 4;
      for (int i = 0; i < row * 2; ++i) b.pixels.push_back(static_cast<std::uint8_t>(i * 53));
      Seed(folder, "direct-" + std::to_string(bits) + "-" + std::to_string(compression), b.Build());
    }
  }
  for (std::uint32_t compression : {1u, 2u}) {
    BmpBuilder b;
    b.bits = compression == 1 ? 8 : 4;
    b.compression = compression;
    b.width = 6;
    b.height = 3;
    for (int i = 0; i < (1 << b.bits); ++i) Put(b.extra, static_cast<std::uint32_t>(i * 0x030201), 4);
    b.pixels = {3, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 2, 1, 0, 2, 5, 0, 1};
    Seed(folder, "rle-" + std::to_string(compression), b.Build());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage : make_seeds DOSSIER\n");
    return 2;
  }
  BmpSeeds(fs::path(argv[1]) / "bmp_fuzz");
  return 0;
}
