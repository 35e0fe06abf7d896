// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/literal.h"

namespace terravel::canvas_test {
namespace {

using testing::LiteralCopy;
using testing::Patterned;

// The four edges are drawn independently from 4 below zero to 4 past the size, so rectangles may
// be empty, inverted or partly or wholly outside. The braces fix the order of the draws from left
// to right, which function arguments would not.
Rect RandomRect(std::mt19937& rng, int w, int h) {
  std::uniform_int_distribution<int> xs(-4, w + 4), ys(-4, h + 4);
  return {xs(rng), ys(rng), xs(rng), ys(rng)};
}

TEST(CanvasCopyRect, MatchesThePixelRuleOverRandomRectangles) {
  // A fixed seed, so the round number in a failure message leads back to the same rectangles on
  // the same library.
  std::mt19937 rng(7);
  const CopyMode modes[] = {CopyMode::kSrcCopy, CopyMode::kSrcPaint, CopyMode::kSrcAnd};
  for (int round = 0; round < 3000; ++round) {
    const Bitmap other = Patterned(9, 7, static_cast<unsigned>(round));
    Canvas canvas(Patterned(11, 8, static_cast<unsigned>(round + 5000)));
    canvas.copy_mode = modes[round % 3];
    // In even rounds the canvas copies from its own picture, where source and destination may
    // overlap.
    const bool same = round % 2 == 0;
    const Bitmap& source = same ? canvas.Picture() : other;
    Rect d = RandomRect(rng, 11, 8);
    Rect s = RandomRect(rng, source.Width(), source.Height());
    // The remainders by 3, 2 and 4 combine every copy mode with both sources and both kinds of
    // size within 12 rounds, so 3000 rounds give each combination 250 times.
    if (round % 4 < 2) {  // half the cases one to one, where the row moves are used
      s.right = s.left + (d.right - d.left);
      s.bottom = s.top + (d.bottom - d.top);
    }
    // The source may be the canvas itself, which CopyRect overwrites, so the expected picture is
    // worked out from a copy and before the call.
    const Bitmap source_before = source;
    const Bitmap expected = LiteralCopy(canvas.Picture(), canvas.copy_mode, d, source_before, s);
    canvas.CopyRect(d, source, s);
    ASSERT_EQ(canvas.Picture(), expected) << "round " << round << " same bitmap " << same;
  }
}

TEST(CanvasCopyRect, EmptyOrNegativeRectanglesChangeNothingAndNeverMirror) {
  const Rect cases[][2] = {
      {{2, 0, 2, 4}, {0, 0, 3, 3}},  // no width
      {{0, 3, 4, 3}, {0, 0, 3, 3}},  // no height
      {{4, 0, 1, 3}, {3, 0, 0, 3}},  // both widths negative
      {{0, 0, 3, 3}, {3, 3, 3, 3}},  // empty source
  };
  // In the third case both widths are -3, so their ratio is positive; that must still copy nothing
  // instead of being read as a plain or mirrored copy.
  for (const auto& [d, s] : cases) {
    Canvas canvas(Patterned(6, 6, 1));
    const Bitmap before = canvas.Picture();
    canvas.CopyRect(d, Patterned(6, 6, 2), s);
    EXPECT_EQ(canvas.Picture(), before);
  }
}

TEST(CanvasCopyRect, StretchesNearestNeighbour) {
  Bitmap source(2, 1);
  source.SetPixel(0, 0, 10);
  source.SetPixel(1, 0, 20);
  Canvas canvas(Bitmap(5, 1));
  canvas.CopyRect({0, 0, 5, 1}, source, {0, 0, 2, 1});
  const std::vector<Colour> widened{10, 10, 10, 20, 20};  // (x * 2) div 5
  EXPECT_EQ(std::vector<Colour>(canvas.Picture().Pixels().begin(), canvas.Picture().Pixels().end()),
            widened);

  Bitmap wide(4, 1);
  for (int x = 0; x < 4; ++x) wide.SetPixel(x, 0, static_cast<Colour>(x + 1));
  Canvas narrow(Bitmap(2, 1));
  // Column x reads source column (x * 4) div 2, which is 0 then 2: the columns between are
  // skipped, not averaged or combined.
  narrow.CopyRect({0, 0, 2, 1}, wide, {0, 0, 4, 1});
  EXPECT_EQ(std::vector<Colour>(narrow.Picture().Pixels().begin(), narrow.Picture().Pixels().end()),
            (std::vector<Colour>{1, 3}));
}

TEST(CanvasCopyRect, CombinesByTheCopyMode) {
  Bitmap source(1, 1, 0x00F0F00F);
  // The modes are bitwise on the whole value: F0 with 0F gives FF by or and 00 by and, which is
  // the second byte of the two expected results.
  for (const auto& [mode, expected] : {std::pair{CopyMode::kSrcCopy, Colour{0x00F0F00F}},
                                       {CopyMode::kSrcPaint, 0x00FFF0FF},
                                       {CopyMode::kSrcAnd, 0x0000F00F}}) {
    Canvas canvas(Bitmap(1, 1, 0x000FF0FF));
    canvas.copy_mode = mode;
    canvas.CopyRect({0, 0, 1, 1}, source, {0, 0, 1, 1});
    EXPECT_EQ(canvas.Pixels(0, 0), expected);
  }
}

TEST(CanvasFillRect, PaintsOnlyTheClippedRectangleWithTheBrush) {
  Canvas canvas(Bitmap(4, 3, kBlack));
  canvas.brush_colour = kBackground;
  // Right and bottom are exclusive, so after clipping this leaves columns 0 and 1 of rows 1 and 2.
  canvas.FillRect({-5, 1, 2, 10});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(canvas.Pixels(x, y), (y >= 1 && x < 2) ? kBackground : kBlack) << x << "," << y;
    }
  }
  const Bitmap before = canvas.Picture();
  // A right edge left of the left one, then a bottom equal to the top: neither may paint, nor have
  // its edges swapped.
  canvas.FillRect({3, 0, 1, 3});
  canvas.FillRect({0, 2, 4, 2});
  EXPECT_EQ(canvas.Picture(), before);
}

TEST(CanvasPolyline, DrawsTheLineRuleWithoutItsEndPoint) {
  struct Case {
    Point from, to;
    std::vector<Point> pixels;
  };
  // Along the longer axis the line takes one step per pixel and the other coordinate is rounded.
  // From (0, 0) to (4, 2), y is (4 * i + 4) div 8, which gives 0, 1, 1, 2: an exact half goes away
  // from the start.
  const Case cases[] = {
      {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      {{3, 0}, {0, 0}, {{3, 0}, {2, 0}, {1, 0}}},
      {{1, 1}, {1, 1}, {}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
      {{4, 4}, {0, 0}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
      {{-2, 1}, {3, 1}, {{0, 1}, {1, 1}, {2, 1}}},  // starts outside: the rest as if unclipped
      {{2, 7}, {2, 3}, {{2, 4}}},                   // bottom rows lie below the bitmap
  };
  for (const Case& c : cases) {
    Canvas canvas(Bitmap(5, 5, kWhite));
    canvas.pen_colour = kBlack;
    canvas.Polyline(c.from, c.to);
    Bitmap expected(5, 5, kWhite);
    for (Point p : c.pixels) expected.SetPixel(p.x, p.y, kBlack);
    EXPECT_EQ(canvas.Picture(), expected)
        << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ")";
  }
}

// The line rule as written, a division for each pixel.
Bitmap RuleLine(Bitmap picture, Point from, Point to) {
  const long dx = to.x - from.x;
  const long dy = to.y - from.y;
  const long adx = std::labs(dx);
  const long ady = std::labs(dy);
  auto sign = [](long v) { return static_cast<long>((v > 0) - (v < 0)); };
  // Stopping before the longer distance leaves the end point out. When both points coincide the
  // body never runs, which also keeps the divisions below from having a zero divisor.
  for (long i = 0; i < std::max(adx, ady); ++i) {
    // The longer axis moves by one each time; the other moves by the rounded share of its
    // distance. Distances are divided as absolute values and the sign is put back afterwards, so
    // opposite directions round alike, away from the start.
    const long x =
        adx >= ady ? from.x + i * sign(dx) : from.x + sign(dx) * ((2 * i * adx + ady) / (2 * ady));
    const long y =
        adx >= ady ? from.y + sign(dy) * ((2 * i * ady + adx) / (2 * adx)) : from.y + i * sign(dy);
    // Points outside the picture are passed too, so this relies on SetPixel dropping them. A line
    // is thus clipped pixel by pixel, without shifting its slope.
    picture.SetPixel(static_cast<int>(x), static_cast<int>(y), kBlack);
  }
  return picture;
}

TEST(CanvasPolyline, DrawsTheRuleInEveryDirectionShortOrLong) {
  // From inside and from outside a small bitmap to every point around it, then lines as long
  // as the faults' across a section.
  struct Line {
    Point from, to;
  };
  std::vector<Line> lines;
  // One start inside and two outside, each with 61 * 61 end points: 11163 lines covering every
  // direction, zero length included.
  for (Point from : {Point{20, 20}, Point{-7, 33}, Point{3, -5}}) {
    for (int x = -10; x <= 50; ++x) {
      for (int y = -10; y <= 50; ++y) lines.push_back({from, {x, y}});
    }
  }
  const Bitmap small(41, 41, kWhite);
  for (const Line& line : lines) {
    Canvas canvas(small);
    canvas.pen_colour = kBlack;
    canvas.Polyline(line.from, line.to);
    // Fatal, so that a wrong rule stops at the first line instead of reporting thousands.
    ASSERT_EQ(canvas.Picture(), RuleLine(small, line.from, line.to))
        << "(" << line.from.x << "," << line.from.y << ")-(" << line.to.x << "," << line.to.y
        << ")";
  }
  const Bitmap section(401, 369, kWhite);
  // The third line starts and ends outside the section, so its visible part begins mid-slope and
  // must keep the rounding it would have had unclipped.
  for (const Line& line : {Line{{132, 370}, {0, 140}}, Line{{238, 370}, {401, 88}},
                           Line{{-50, 368}, {1600, 2}}, Line{{400, 0}, {0, 368}}}) {
    Canvas canvas(section);
    canvas.pen_colour = kBlack;
    canvas.Polyline(line.from, line.to);
    ASSERT_EQ(canvas.Picture(), RuleLine(section, line.from, line.to))
        << "(" << line.from.x << "," << line.from.y << ")-(" << line.to.x << "," << line.to.y
        << ")";
  }
}

TEST(CanvasPixels, ReadsTheInvalidColourOutside) {
  Canvas canvas(Bitmap(2, 2, kBackground));
  EXPECT_EQ(canvas.Pixels(1, 1), kBackground);
  // One point just past each of the four sides; 2 is the first column or row outside, since the
  // size is 2.
  for (Point p : {Point{-1, 0}, Point{2, 0}, Point{0, -1}, Point{0, 2}}) {
    EXPECT_EQ(canvas.Pixels(p.x, p.y), kInvalidColour);
  }
}

}  // namespace
}  // namespace terravel::canvas_test
