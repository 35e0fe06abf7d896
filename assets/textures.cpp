// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "assets/lithology.h"
#include "platform/colour.h"

namespace terravel {
namespace {

// Natural earth colours, ground then ink. Nothing here comes near pure blue, and the darkest
// beds stay brown or grey so that the black lines of surfaces and faults stand out.
constexpr Bed kRedSandstone{0, Rgb(186, 106, 80), Rgb(112, 54, 40), Symbol::kDots};
constexpr Bed kBrownSandstone{0, Rgb(152, 96, 72), Rgb(88, 50, 36), Symbol::kDots};
constexpr Bed kGreyShale{0, Rgb(146, 134, 140), Rgb(86, 76, 84), Symbol::kDashes};
constexpr Bed kGreyLimestone{0, Rgb(172, 172, 160), Rgb(104, 104, 98), Symbol::kBricks};
constexpr Bed kPaleLimestone{0, Rgb(222, 214, 184), Rgb(150, 138, 112), Symbol::kBricks};
constexpr Bed kMarl{0, Rgb(178, 170, 136), Rgb(116, 108, 84), Symbol::kDashes};
constexpr Bed kYellowSandstone{0, Rgb(236, 204, 112), Rgb(156, 114, 44), Symbol::kDots};
constexpr Bed kOrangeSandstone{0, Rgb(226, 170, 96), Rgb(142, 90, 40), Symbol::kDots};
constexpr Bed kGreenClay{0, Rgb(170, 186, 134), Rgb(100, 118, 80), Symbol::kDashes};
constexpr Bed kTanClay{0, Rgb(204, 166, 142), Rgb(136, 100, 84), Symbol::kDashes};
constexpr Bed kDarkBed{0, Rgb(94, 82, 72), Rgb(94, 82, 72), Symbol::kPlain};

constexpr Bed Thick(Bed bed, int thickness) {
  bed.thickness = thickness;
  return bed;
}

constexpr Colour kGraniteGround = Rgb(226, 166, 160);
constexpr Colour kGraniteCross = Rgb(152, 52, 62);
constexpr Colour kGraniteMica = Rgb(70, 48, 48);
constexpr Colour kGraniteContact = Rgb(120, 40, 48);

// Darker than every bed, so that the dyke stands out across all of them; green-grey, as
// dolerite is, never near the water's blue.
constexpr Colour kDoleriteGround = Rgb(54, 62, 56);
constexpr Colour kDoleriteLath = Rgb(118, 124, 112);
constexpr Colour kDoleriteDark = Rgb(30, 34, 30);
// Hornfels: a dark purple-grey, spotted, unlike the beds it was baked from and the granite.
constexpr Colour kHornfelsGround = Rgb(104, 86, 98);
constexpr Colour kHornfelsSpot = Rgb(62, 48, 58);

// The dome's height over column x, before it is scaled to the picture: flanks that stand almost
// upright near the base, a roof a little uneven.
double DomeShape(int x) {
  constexpr double kHalfWidth = 96.0;
  const double dx = (x + 0.5 - kGranitWidth / 2.0) / kHalfWidth;
  if (dx <= -1.0 || dx >= 1.0) return 0.0;
  const double u = x * std::numbers::pi / kGranitWidth;
  const double roughness = 1.0 + 0.03 * std::sin(3.0 * u + 0.5) + 0.012 * std::sin(11.0 * u + 1.0);
  return std::pow(1.0 - dx * dx, 0.45) * roughness;
}

}  // namespace

Bitmap MakeCouche1() {
  // Old strata, in darker tones than the sediments laid on them later. Row 0 is covered by the
  // first layer laid on the section.
  const std::array beds = {
      Thick(kRedSandstone, 16),  Thick(kDarkBed, 2), Thick(kGreyShale, 16),      Thick(kDarkBed, 2),
      Thick(kGreyLimestone, 20), Thick(kDarkBed, 2), Thick(kBrownSandstone, 22),
  };
  Bitmap b(kSectionWidth, kCouche1Height);
  PaintBeds(b, 0, beds, 100);
  return b;
}

Bitmap MakeCouche2() {
  // Limestone with thin marl beds and a dark clay at its base: the base shows where one layer
  // ends and the next begins once they are stacked, folded and faulted.
  const std::array beds = {
      Thick(kPaleLimestone, 11), Thick(kMarl, 2),           Thick(kPaleLimestone, 11),
      Thick(kMarl, 2),           Thick(kPaleLimestone, 10), Thick(kDarkBed, 4),
  };
  Bitmap b(kSectionWidth, kCouche2Height);
  PaintBeds(b, 0, beds, 200);
  return b;
}

Bitmap MakeCouche3() {
  // Sandstones and clays in warm and green tones, unlike the grey and cream layers under them.
  const std::array cycle = {
      Thick(kYellowSandstone, 12), Thick(kDarkBed, 2), Thick(kGreenClay, 8), Thick(kDarkBed, 1),
      Thick(kOrangeSandstone, 14), Thick(kDarkBed, 2), Thick(kTanClay, 9),   Thick(kDarkBed, 1),
  };
  Bitmap b(kSectionWidth, kCouche3Height);
  for (int y = 0, round = 0; y < b.Height(); ++round) {
    y = PaintBeds(b, y, cycle, 300 + static_cast<std::uint32_t>(round) * 16);
  }
  return b;
}

bool InsidePluton(int x, int y) {
  // The highest column of the roof reaches row 0, so that a pluton allowed to rise only a few
  // rows still draws them; a few white columns stay on either side.
  static const double kPeak = [] {
    double peak = 0.0;
    for (int column = 0; column < kGranitWidth; ++column) peak = std::max(peak, DomeShape(column));
    return peak;
  }();
  const double height = kGranitHeight * DomeShape(x) / kPeak;
  return kGranitHeight - 1 - y < height;
}

Bitmap MakeGranit() {
  Bitmap b(kGranitWidth, kGranitHeight, kWhite);
  for (int y = 0; y < kGranitHeight; ++y) {
    for (int x = 0; x < kGranitWidth; ++x) {
      if (!InsidePluton(x, y)) continue;
      // A dark rim marks the contact with the rocks the granite cut through; the bottom row
      // continues below the picture, so it has no rim.
      const bool rim =
          !InsidePluton(x - 1, y) || !InsidePluton(x + 1, y) || !InsidePluton(x, y - 1);
      Colour c = kGraniteGround;
      if (rim) {
        c = kGraniteContact;
      } else if (InkAt(Symbol::kCrosses, x, y, 400)) {
        c = kGraniteCross;
      } else if (Hash(x, y, 401) % 97 == 0) {
        c = kGraniteMica;
      }
      b.SetPixel(x, y, Grain(c, x, y, 402));
    }
  }
  return b;
}

Bitmap MakeGranit0() {
  Bitmap b(kGranitWidth, kGranitHeight, kBlack);
  for (int y = 0; y < kGranitHeight; ++y) {
    for (int x = 0; x < kGranitWidth; ++x) {
      if (InsidePluton(x, y)) b.SetPixel(x, y, kWhite);
    }
  }
  return b;
}

Bitmap MakeFilon() {
  Bitmap b(kTileSize, kTileSize);
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      // Laths three pixels long on a short diagonal, placed by hash; their neighbours wrap round
      // the tile, so that tiles laid side by side join without a seam.
      const std::uint32_t h = Hash(x, y, 500) % 64;
      const bool lath = Hash((x + kTileSize - 1) % kTileSize, (y + 1) % kTileSize, 500) % 64 == 0 ||
                        h == 0 ||
                        Hash((x + 1) % kTileSize, (y + kTileSize - 1) % kTileSize, 500) % 64 == 0;
      const Colour c = lath ? kDoleriteLath : h < 6 ? kDoleriteDark : kDoleriteGround;
      b.SetPixel(x, y, Grain(c, x, y, 501));
    }
  }
  return b;
}

Bitmap MakeCorneenne() {
  Bitmap b(kTileSize, kTileSize);
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      // Spots of two by two pixels.
      const bool spot = Hash(x / 2, y / 2, 600) % 9 == 0;
      b.SetPixel(x, y, Grain(spot ? kHornfelsSpot : kHornfelsGround, x, y, 601));
    }
  }
  return b;
}

}  // namespace terravel
