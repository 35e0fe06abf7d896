/*
 * Compares two pictures pixel by pixel, aligned at their top left corners, and puts the result
 * into words or into a picture. One walk over the rectangle holding both serves the counting and
 * the drawing, and both use the same equality test, so they agree on which pixels differ. The text
 * is built from the counted result alone.
 */
#include "tools/compare.h"

#include <algorithm>
#include <string>

namespace terravel {
namespace {

// Calls `visit(x, y, in_a, in_b)` for every pixel of the rectangle that holds both pictures.
template <typename Visit>
void ForEachPixel(const Bitmap& a, const Bitmap& b, Visit visit) {
  // Sizes 4x2 and 2x4 give a 4x4 walk, in which four pixels lie in neither picture.
  const int width = std::max(a.Width(), b.Width());
  const int height = std::max(a.Height(), b.Height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) visit(x, y, a.Contains(x, y), b.Contains(x, y));
  }
}

// A pixel that only one picture has counts as different.
bool Same(const Bitmap& a, const Bitmap& b, int x, int y) {
  return a.Contains(x, y) && b.Contains(x, y) && a.Pixel(x, y) == b.Pixel(x, y);
}

// Light enough for the difference colour to stand out on it; dark rock stays darker than water.
Colour PaleGrey(Colour c) {
  // The weights add up to 1000, so luminance stays within 0 to 255 and the grey within 127 to 255.
  const int luminance = (299 * Red(c) + 587 * Green(c) + 114 * Blue(c)) / 1000;
  const auto grey = static_cast<std::uint8_t>((luminance + 255) / 2);
  return Rgb(grey, grey, grey);
}

}  // namespace

Comparison Compare(const Bitmap& a, const Bitmap& b) {
  Comparison result;
  ForEachPixel(a, b, [&](int x, int y, bool in_a, bool in_b) {
    if (!in_a && !in_b) return;
    ++result.union_pixels;
    if (Same(a, b, x, y)) return;
    ++result.differing_pixels;
    if (!result.bounds) {
      // Right and bottom are exclusive. The first difference fixes the top for good, as later rows
      // are never higher.
      result.bounds = Rect{x, y, x + 1, y + 1};
    } else {
      Rect& r = *result.bounds;
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x + 1);
      r.bottom = y + 1;  // rows are walked downward
    }
  });
  return result;
}

std::string FormatShare(const Comparison& comparison) {
  const std::int64_t total = comparison.union_pixels;
  const std::int64_t identical = total - comparison.differing_pixels;
  // In hundredths of a percent, rounded to the nearest; two empty pictures are identical.
  std::int64_t hundredths = total == 0 ? 10000 : (identical * 20000 + total) / (2 * total);
  // Rounding must not claim a perfect match: one differing pixel in a million gives 99,99, not
  // 100,00. Likewise, one identical pixel keeps the share above zero.
  if (hundredths == 10000 && identical != total) hundredths = 9999;
  if (hundredths == 0 && identical != 0) hundredths = 1;
  const std::string cents = std::to_string(hundredths % 100);
  // 9905 becomes "99,05 %"; the added zero keeps two decimals.
  return std::to_string(hundredths / 100) + "," + (cents.size() < 2 ? "0" : "") + cents + " %";
}

std::string Report(const Comparison& comparison) {
  std::string text = "ressemblance : " + FormatShare(comparison) + "\n";
  text += "pixels différents : " + std::to_string(comparison.differing_pixels) + " sur " +
          std::to_string(comparison.union_pixels) + "\n";
  text += "zone des écarts : ";
  if (const std::optional<Rect>& r = comparison.bounds) {
    // The exclusive edges are turned into the last differing column and row.
    text += "x de " + std::to_string(r->left) + " à " + std::to_string(r->right - 1) + ", y de " +
            std::to_string(r->top) + " à " + std::to_string(r->bottom - 1) + "\n";
  } else {
    text += "aucune\n";
  }
  return text;
}

Bitmap DifferencePicture(const Bitmap& a, const Bitmap& b) {
  Bitmap picture(std::max(a.Width(), b.Width()), std::max(a.Height(), b.Height()), kOutsideBoth);
  ForEachPixel(a, b, [&](int x, int y, bool in_a, bool in_b) {
    if (!in_a && !in_b) return;
    // Reading from the first picture is valid here because equal pixels lie in both.
    picture.SetPixel(x, y, Same(a, b, x, y) ? PaleGrey(a.Pixel(x, y)) : kDifferenceColour);
  });
  return picture;
}

}  // namespace terravel
