// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/geometry.h"

// Comparing a pupil's section with the model. Both pictures are laid on each other by their
// top-left corner, over the rectangle that holds both.
namespace terravel {

// How two pictures differ.
struct Comparison {
  // The pixels the ressemblance is taken over: those that are rock (not background) in at
  // least one of the two pictures, and those that lie in one picture only. The water that both
  // share is left out, so that an untouched section does not score well against any model.
  std::int64_t counted_pixels = 0;
  // The pixels that lie in one picture only or have two colours; all of them are counted.
  std::int64_t differing_pixels = 0;
  // The smallest rectangle that holds every differing pixel; none when they are all identical.
  std::optional<Rect> bounds;

  bool Identical() const { return differing_pixels == 0; }
};

Comparison Compare(const Bitmap& a, const Bitmap& b);

// The ressemblance in hundredths of a percent: the share of identical pixels among the counted
// ones, rounded to the nearest, except that 10000 is kept for identical pictures and 0 for
// pictures with no counted pixel in common, so that neither can be read into a near miss.
int ShareHundredths(const Comparison& comparison);

// "97,42": hundredths with a decimal comma, as French readers and spreadsheets write them.
std::string FormatHundredths(int hundredths);

// A count as French prints it: from 10 000 up, its digits in groups of three parted by a narrow
// no-break space ("55 739"); below, as they are ("3812").
std::string FormatCount(std::int64_t count);

// "0 pixel", "1 pixel", "26 pixels": French keeps the singular below 2.
std::string PixelCount(std::int64_t count);

// The ressemblance as French text, "97,42 %".
std::string FormatShare(const Comparison& comparison);

// The three lines `comparer` prints: the ressemblance, the count of differing pixels, and the
// rectangle that holds them.
std::string Report(const Comparison& comparison);

// The colour of the pixels where the two pictures differ on the picture of the differences.
constexpr Colour kDifferenceColour = Rgb(255, 0, 0);
// Where neither picture reaches on the picture of the differences.
constexpr Colour kOutsideBoth = kWhite;

// A picture as large as both together: `a` in pale grey where the two agree, the differing
// pixels in kDifferenceColour, which no grey can be, so that a teacher sees at once where a
// pupil's section departs from the model. Throws Error, in French and before allocating, when
// that picture would go beyond the largest picture the program reads (platform/bmp.h).
Bitmap DifferencePicture(const Bitmap& a, const Bitmap& b);

}  // namespace terravel
