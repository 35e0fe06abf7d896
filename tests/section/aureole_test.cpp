// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/aureole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/simd.h"
#include "section/granite.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"

namespace terravel::aureole_test {
namespace {

using testing::Patterned;

// Checks the rim of hornfels that Aureole paints into the rock around a granite shape. One test
// pins single pixels worked out by hand; the sweeps compare Aureole, at each lane count the
// processor runs, with the plain LiteralAureole. PousseGranite has to run first there, because
// both versions start from copies of the picture it leaves and take the same mask, top and offset.
constexpr Colour kRock = 0x00406080;
constexpr Colour kGranite = 0x00C8A0B0;
constexpr Colour kHornfels = 0x00203040;

TEST(Aureole, BakesTheRockWithinSixPixelsOfTheShapeAndNothingElse) {
  // A 20 x 10 rectangle pluton on the bottom of uniform rock, 4 columns from the right edge.
  const int w = 60;
  const int h = 50;
  const Bitmap granit(20, 10, kGranite);
  const Bitmap mask(20, 10, kWhite);
  Bitmap picture(w, h, kRock);
  for (int x = 0; x < w; ++x) picture.SetPixel(x, 37, kBackground);  // water in the rim
  Canvas canvas = testing::SectionCanvas(picture);
  PousseGranite(canvas, 0, granit, mask, 4);
  Aureole(canvas.Picture(), 0, granit, mask, 4, Bitmap(1, 1, kHornfels));
  const Bitmap& result = canvas.Picture();
  // The pluton covers columns 36 to 55, rows 40 to 49.
  struct Case {
    int x;
    int y;
    Colour colour;
  };
  // A rock pixel joins the rim when dx² + dy² to the nearest granite pixel is at most 36. From the
  // corner at 36, 40, pixel 32, 36 gives 16 + 16 = 32 and turns to hornfels, while 31, 36 gives 25
  // + 16 = 41 and stays rock. Water keeps its colour but does not stop the rim: 45, 34 lies beyond
  // it.
  const Case kCases[] = {
      {36, 40, kGranite},    {55, 49, kGranite},    {30, 45, kHornfels}, {29, 45, kRock},
      {45, 34, kHornfels},   {45, 33, kRock},       {59, 45, kHornfels}, {40, 36, kHornfels},
      {32, 36, kHornfels},   {31, 36, kRock},       {30, 40, kHornfels}, {32, 35, kRock},
      {45, 37, kBackground}, {20, 37, kBackground},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(result.Pixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
  }
}

// Masks of one shape, of several runs a row with holes, or of one short run a row that jumps
// from row to row (rows of one run each that do not always touch), smaller or larger than the
// granite.
Bitmap Mask(int w, int h, int kind) {
  Bitmap mask(w, h, kBlack);
  for (int v = 0; v < h; ++v) {
    for (int u = 0; u < w; ++u) {
      // The modulo keeps the run of three inside the row: at w = 12, rows 0 to 4 start at columns
      // 0, 7, 4, 1 and 1. Without std::max, w = 2 would divide by zero.
      const int jump = (v * 7 + v / 4 * 13) % std::max(w - 2, 1);
      // Kind 1 is a triangle with its tip on row 0: at 12 x 9 that row holds columns 5 and 6, and
      // row 8 all twelve.
      const bool in = kind == 0   ? true
                      : kind == 1 ? std::abs(2 * u + 1 - w) * h <= (2 * v + 1) * w
                      : kind == 2 ? (u / 3 + v / 2) % 2 == 0 || (u * 7 + v * 3) % 11 == 0
                                  : u >= jump && u < jump + 3;
      if (in) mask.SetPixel(u, v, kWhite);
    }
  }
  return mask;
}

TEST(Aureole, EqualsTheLiteralDiscTestOverShapesPlacesSizesAndLanes) {
  struct Size {
    int w;
    int h;
  };
  unsigned seed = 80;
  for (const Size picture : {Size{1, 30}, Size{25, 40}, Size{64, 90}}) {
    for (const Size granite : {Size{1, 1}, Size{12, 9}, Size{40, 100}, Size{120, 400}}) {
      for (const int kind : {0, 1, 2, 3}) {
        for (const int mask_cut : {0, 5}) {
          for (const int sommet : {-5, 10, picture.h - 3, picture.h}) {
            // The offset counts from the right edge: -7 pushes the shape past that edge, and 1000
            // puts it beyond the left edge of even the widest picture.
            for (const int decalage : {0, granite.w / 2, -7, 1000}) {
              SCOPED_TRACE(std::to_string(picture.w) + "x" + std::to_string(picture.h) +
                           " granite " + std::to_string(granite.w) + "x" +
                           std::to_string(granite.h) + " mask " + std::to_string(kind) + " cut " +
                           std::to_string(mask_cut) + " top " + std::to_string(sommet) +
                           " offset " + std::to_string(decalage));
              Bitmap before = Patterned(picture.w, picture.h, ++seed);
              for (int y = 0; y < picture.h; ++y) {
                for (int x = 0; x < picture.w; ++x) {
                  // Water on one column in five, shifted from row to row, leaves pixels to skip
                  // among those painted together.
                  if ((x + 2 * y) % 5 == 0) before.SetPixel(x, y, kBackground);
                }
              }
              const Bitmap granit = Patterned(granite.w, granite.h, ++seed);
              const Bitmap mask =
                  Mask(std::max(granite.w - mask_cut, 1), std::max(granite.h - mask_cut, 1), kind);
              const Bitmap corneenne = Patterned(7, 5, ++seed);
              Canvas canvas = testing::SectionCanvas(before);
              PousseGranite(canvas, sommet, granit, mask, decalage);
              Bitmap literal = canvas.Picture();
              testing::LiteralAureole(literal, sommet, granit, mask, decalage, corneenne);
              for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
                // Aureole paints in place, so each lane count needs a fresh copy.
                Bitmap fast = canvas.Picture();
                Aureole(fast, sommet, granit, mask, decalage, corneenne, lanes);
                ASSERT_EQ(fast, literal) << lanes << " lanes";
              }
            }
          }
        }
      }
    }
  }
}

TEST(Aureole, EqualsTheLiteralDiscTestOnMaskRowsOfSeveralWords) {
  // Rows of 150 columns, read 64 columns a word where the processor has AVX2, a run crossing from
  // one word to the next.
  unsigned seed = 300;
  for (const int kind : {1, 2, 3}) {
    for (const int decalage : {0, 23}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(decalage));
      const Bitmap before = Patterned(200, 36, ++seed);
      const Bitmap granit = Patterned(150, 30, ++seed);
      // 150 columns fill two words of 64 and leave 22 for a third.
      const Bitmap mask = Mask(150, 30, kind);
      const Bitmap corneenne = Patterned(48, 48, ++seed);
      Canvas canvas = testing::SectionCanvas(before);
      PousseGranite(canvas, 8, granit, mask, decalage);
      Bitmap literal = canvas.Picture();
      testing::LiteralAureole(literal, 8, granit, mask, decalage, corneenne);
      for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
        Bitmap fast = canvas.Picture();
        Aureole(fast, 8, granit, mask, decalage, corneenne, lanes);
        ASSERT_EQ(fast, literal) << lanes << " lanes";
      }
    }
  }
}

TEST(Aureole, WithoutATextureChangesNothing) {
  const Bitmap before = Patterned(40, 40, 3);
  Bitmap picture = before;
  // The white mask gives the call a shape to surround, so only the empty texture can account for
  // an unchanged picture.
  Aureole(picture, 10, Bitmap(10, 10, kGranite), Bitmap(10, 10, kWhite), 5, Bitmap());
  EXPECT_EQ(picture, before);
}

}  // namespace
}  // namespace terravel::aureole_test
