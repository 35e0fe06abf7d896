// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzzer's bytes read as an event list, as a load reads it, and replayed on sections reset
// from textures of odd sizes: one pixel, narrower than the central block, just wider than its
// foot, taller than the picture, empty or missing (the usual width costs more and adds no case
// of its own: the tests cover it). Whatever the list, the replay stays inside its pictures,
// ends, and leaves the picture at the reset's size, holding only real colours, with the history
// and the drawing state as they were; and the fast operations give what their literal versions
// give, picture and parameters.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "files/event_list.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/section.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace {

namespace fs = std::filesystem;
using terravel::Bitmap;
using terravel::Colour;

// A texture file: `width` x `height`; a width of 0 gives a file of 0 bytes (an empty picture)
// and a negative one no file at all.
struct Texture {
  int width;
  int height;
};

struct TextureSet {
  Texture couche1, couche2, couche3, granit, granit0;
};

constexpr TextureSet kTextureSets[] = {
    {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
    {{149, 7}, {3, 1}, {1, 400}, {37, 500}, {5, 3}},
    {{221, 1}, {221, 368}, {221, 2}, {221, 12}, {223, 369}},
    {{64, 400}, {64, 9}, {64, 369}, {31, 31}, {31, 31}},
    {{0, 0}, {2, 2}, {2, 2}, {2, 2}, {2, 2}},
    {{30, 5}, {-1, -1}, {7, 7}, {7, 7}, {7, 7}},
};

// Rock colours that can be told apart, never the water's.
Bitmap Rock(Texture t, unsigned seed) {
  Bitmap b(t.width, t.height);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      Colour c = (static_cast<Colour>(x * 31 + y * 17) + seed * 101u) * 2654435761u & 0x00FFFFFF;
      if (c == terravel::kBackground) c = terravel::kBlack;
      b.SetPixel(x, y, c);
    }
  }
  return b;
}

// White where the pluton leaves the section alone, black where it shows.
Bitmap Mask(Texture t) {
  Bitmap b(t.width, t.height);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      b.SetPixel(x, y, (x / 4 + y / 4) % 2 ? terravel::kWhite : terravel::kBlack);
    }
  }
  return b;
}

void WriteTexture(const fs::path& path, Texture t, const Bitmap& picture) {
  if (t.width < 0) return;
  if (t.width == 0) {
    terravel::WriteFileReplacing(path, {});
    return;
  }
  terravel::WriteBmpFile(path, picture);
}

// One section reset from each texture set, read from a folder removed again at once.
std::vector<terravel::Section> ResetSections() {
  std::string pattern = (fs::temp_directory_path() / "terravel-replay-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path root = pattern;
  std::vector<terravel::Section> sections;
  int index = 0;
  for (const TextureSet& set : kTextureSets) {
    const fs::path folder = root / std::to_string(index++);
    fs::create_directory(folder);
    WriteTexture(folder / "Couche1.bmp", set.couche1, Rock(set.couche1, 1));
    WriteTexture(folder / "Couche2.bmp", set.couche2, Rock(set.couche2, 2));
    WriteTexture(folder / "Couche3.bmp", set.couche3, Rock(set.couche3, 3));
    WriteTexture(folder / "Granit.bmp", set.granit, Rock(set.granit, 4));
    WriteTexture(folder / "Granit0.bmp", set.granit0, Mask(set.granit0));
    WriteTexture(folder / "Filon.bmp", set.couche2, Rock(set.couche2, 5));
    WriteTexture(folder / "Corneenne.bmp", set.granit, Rock(set.granit, 6));
    terravel::testing::RecordingOutside outside;
    sections.emplace_back(folder);
    sections.back().Debut(outside);
  }
  fs::remove_all(root);
  return sections;
}

const std::vector<terravel::Section>& Resets() {
  static const std::vector<terravel::Section> kResets = ResetSections();
  return kResets;
}

// The sections the replays run on, each brought back to its reset before a replay. Assigning
// the reset's picture and parameters reuses the memory already there, and the textures, which
// the replay only reads, stay loaded.
std::vector<terravel::Section>& Sections() {
  static std::vector<terravel::Section> sections = Resets();
  return sections;
}
// ... and those the literal replays run on.
std::vector<terravel::Section>& LiteralSections() {
  static std::vector<terravel::Section> sections = Resets();
  return sections;
}

void ResetTo(terravel::Section& section, const terravel::Section& reset,
             const std::vector<std::string>& lines) {
  section.Observe = reset.Observe;
  section.AmplitudePlissage = reset.AmplitudePlissage;
  section.AmplitudeCassure = reset.AmplitudeCassure;
  section.DecalageGranite = reset.DecalageGranite;
  section.history = lines;
}

// Every colour the section's pictures hold has a clear top byte; a pixel read from outside a
// picture would bring the invalid colour in.
bool RealColours(const Bitmap& picture) {
  Colour all = 0;
  for (const Colour c : picture.Pixels()) all |= c;
  return (all & 0xFF000000) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Sections();
  LiteralSections();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  try {
    lines = terravel::ReadLineList(std::span(data, size));
  } catch (const terravel::Error&) {
    return 0;
  }
  for (std::size_t i = 0; i < Resets().size(); ++i) {
    const terravel::Section& reset = Resets()[i];
    terravel::Section& section = Sections()[i];
    ResetTo(section, reset, lines);
    terravel::Rejouer(section);
    terravel::Section& literal = LiteralSections()[i];
    ResetTo(literal, reset, lines);
    terravel::testing::LiteralRejouer(literal);
    const terravel::Canvas& observe = section.Observe;
    if (observe.Picture().Width() != reset.Observe.Picture().Width() ||
        observe.Picture().Height() != reset.Observe.Picture().Height() ||
        !RealColours(observe.Picture()) || section.history != lines ||
        observe.brush_colour != terravel::kBackground || observe.pen_colour != terravel::kBlack ||
        observe.copy_mode != terravel::CopyMode::kSrcCopy) {
      std::abort();
    }
    if (!(literal.Observe.Picture() == observe.Picture()) ||
        literal.AmplitudePlissage != section.AmplitudePlissage ||
        literal.AmplitudeCassure != section.AmplitudeCassure ||
        literal.DecalageGranite != section.DecalageGranite) {
      std::abort();
    }
  }
  return 0;
}
