#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace terravel {

// How two pictures, both drawn from their top-left corner, differ. A pixel counts when it lies
// in either picture; it is identical when it lies in both with the same colour.
struct Comparison {
  std::int64_t union_pixels = 0;
  std::int64_t differing_pixels = 0;
  // The smallest rectangle that holds every differing pixel; none when they are all identical.
  std::optional<Rect> bounds;

  bool Identical() const { return differing_pixels == 0; }
};

Comparison Compare(const Bitmap& a, const Bitmap& b);

// The share of identical pixels, "97,42 %": two decimals after a comma, rounded to the nearest,
// except that "100,00 %" is kept for identical pictures and "0,00 %" for pictures with no pixel
// in common, so that neither can be read into a near miss.
std::string FormatShare(const Comparison& comparison);

// The three lines `comparer` prints.
std::string Report(const Comparison& comparison);

// The colour of the pixels where the two pictures differ on the picture of the differences.
constexpr Colour kDifferenceColour = Rgb(255, 0, 0);
// Where neither picture reaches on the picture of the differences.
constexpr Colour kOutsideBoth = kWhite;

// A picture as large as both together: `a` in pale grey where the two agree, the differing
// pixels in kDifferenceColour, which no grey can be, so that a teacher sees at once where a
// pupil's section departs from the model.
Bitmap DifferencePicture(const Bitmap& a, const Bitmap& b);

}  // namespace terravel
