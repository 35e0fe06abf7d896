// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/textures.h"

#include "assets/textures.h"
#include "platform/bmp.h"
#include "platform/canvas.h"

namespace terravel::bench {
namespace {

// Lays copies of the texture edge to edge from the left, at their own size, so nothing is
// stretched. The last copy may reach past the right edge: for a texture 400 wide and a width of
// 1000, copies start at 0, 400 and 800, and the third would end at 1200.
Bitmap Widen(const Bitmap& texture, int width) {
  Canvas wide(Bitmap(width, texture.Height()));
  const Rect whole{0, 0, texture.Width(), texture.Height()};
  for (int x = 0; x < width; x += texture.Width()) {
    wide.CopyRect({x, 0, x + texture.Width(), texture.Height()}, texture, whole);
  }
  return wide.Picture();
}

}  // namespace

int ProgramWidth() {
  return kSectionWidth;
}

void WriteProgramTextures(const std::filesystem::path& folder, int width) {
  WriteBmpFile(folder / "Couche1.bmp", Widen(MakeCouche1(), width));
  WriteBmpFile(folder / "Couche2.bmp", Widen(MakeCouche2(), width));
  WriteBmpFile(folder / "Couche3.bmp", Widen(MakeCouche3(), width));
  // From here on `width` plays no part: these four are written at the size they are made.
  WriteBmpFile(folder / "Granit.bmp", MakeGranit());
  WriteBmpFile(folder / "Granit0.bmp", MakeGranit0());
  WriteBmpFile(folder / "Filon.bmp", MakeFilon());
  WriteBmpFile(folder / "Corneenne.bmp", MakeCorneenne());
}

}  // namespace terravel::bench
