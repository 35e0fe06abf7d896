// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/comparison.h"

#include <algorithm>
#include <string>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/translation.h"

namespace terravel {
namespace {

// Calls `visit(x, y, in_a, in_b)` for every pixel that lies in at least one of the pictures,
// row by row, without walking the part of the rectangle that neither covers.
template <typename Visit>
void ForEachPixel(const Bitmap& a, const Bitmap& b, Visit visit) {
  const int height = std::max(a.Height(), b.Height());
  for (int y = 0; y < height; ++y) {
    // A row below a picture's last one has width 0 there. With a 10 x 2 and a 4 x 5 picture, rows
    // 0 and 1 run to x = 9 and rows 2 to 4 only to x = 3, so the corner that neither covers is
    // never visited.
    const int width_a = y < a.Height() ? a.Width() : 0;
    const int width_b = y < b.Height() ? b.Width() : 0;
    const int width = std::max(width_a, width_b);
    for (int x = 0; x < width; ++x) visit(x, y, x < width_a, x < width_b);
  }
}

// Light enough for the difference colour to stand out on it; dark rock stays darker than water.
Colour PaleGrey(Colour c) {
  const int luminance = (299 * Red(c) + 587 * Green(c) + 114 * Blue(c)) / 1000;
  // Averaging with 255 lifts the luminance from 0..255 to 127..255: black becomes 127 and white
  // stays 255, and the order of dark and light is kept.
  const auto grey = static_cast<std::uint8_t>((luminance + 255) / 2);
  return Rgb(grey, grey, grey);
}

}  // namespace

Comparison Compare(const Bitmap& a, const Bitmap& b) {
  Comparison result;
  ForEachPixel(a, b, [&](int x, int y, bool in_a, bool in_b) {
    const Colour colour_a = a.Pixel(x, y);
    const Colour colour_b = b.Pixel(x, y);
    // Both flags are needed: a pixel outside one picture differs whatever colour is read for it,
    // even where the other picture shows water.
    const bool same = in_a && in_b && colour_a == colour_b;
    if (same && colour_a == kBackground) return;  // water on both: not counted
    ++result.counted_pixels;
    if (same) return;
    ++result.differing_pixels;
    if (!result.bounds) {
      // The right and bottom edges are exclusive, so a single differing pixel gives a rectangle of
      // 1 x 1.
      result.bounds = Rect{x, y, x + 1, y + 1};
    } else {
      // The top needs no update, since the first differing pixel met lies on the highest such row;
      // a later row may still reach further left or right.
      Rect& r = *result.bounds;
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x + 1);
      r.bottom = y + 1;  // rows are walked downward
    }
  });
  return result;
}

int ShareHundredths(const Comparison& comparison) {
  const std::int64_t total = comparison.counted_pixels;
  const std::int64_t identical = total - comparison.differing_pixels;
  // Two pictures of water alone, of one size, are identical.
  if (total == 0) return 10000;
  // Adding half the divisor rounds to the nearest in whole numbers: 2 identical of 3 gives (40000
  // + 3) / 6 = 6667.
  std::int64_t hundredths = (identical * 20000 + total) / (2 * total);
  // 99999 identical of 100000 would round to 10000 and is held at 9999; 1 of 100000 would round to
  // 0 and is raised to 1.
  if (hundredths == 10000 && identical != total) hundredths = 9999;
  if (hundredths == 0 && identical != 0) hundredths = 1;
  return static_cast<int>(hundredths);
}

std::string FormatHundredths(int hundredths) {
  const std::string cents = std::to_string(hundredths % 100);
  // The cents are padded to two digits, so 9705 ends in "05" and not in "5".
  return std::to_string(hundredths / 100) + DecimalSeparator() + (cents.size() < 2 ? "0" : "") +
         cents;
}

std::string FormatCount(std::int64_t count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  if (digits.size() >= 5) {
    // Going from right to left keeps the positions still to come valid: 1234567 is split at 4,
    // then at 1. The min stops the unsigned position at 0 instead of letting it wrap.
    for (std::size_t at = digits.size() - 3; at > 0; at -= std::min<std::size_t>(at, 3)) {
      digits.insert(at, "\u202f");
    }
  }
  return (count < 0 ? "-" : "") + digits;
}

std::string PixelCount(std::int64_t count) {
  // The clamp only chooses the singular or plural form; the number printed is the count itself.
  return Filled(TrPlural(Translatable("%1 pixel"), Translatable("%1 pixels"),
                         static_cast<std::size_t>(count < 0 ? 0 : count)),
                {FormatCount(count)});
}

std::string FormatShare(const Comparison& comparison) {
  return Filled(Tr("%1\u00a0%%"), {FormatHundredths(ShareHundredths(comparison))});
}

std::string Report(const Comparison& comparison) {
  std::string text = Filled(Tr("ressemblance\u00a0: %1"), {FormatShare(comparison)}) + "\n";
  text +=
      Filled(Tr("pixels différents\u00a0: %1 sur %2 de roche"),
             {FormatCount(comparison.differing_pixels), PixelCount(comparison.counted_pixels)}) +
      "\n";
  if (const std::optional<Rect>& r = comparison.bounds) {
    // The bounds' exclusive edges become the last column and row included: left 10 and right 20
    // read "de 10 à 19".
    text += Filled(Tr("zone des écarts\u00a0: x de %1 à %2, y de %3 à %4"),
                   {std::to_string(r->left), std::to_string(r->right - 1), std::to_string(r->top),
                    std::to_string(r->bottom - 1)});
  } else {
    text += Tr("zone des écarts\u00a0: aucune");
  }
  return text + "\n";
}

Bitmap DifferencePicture(const Bitmap& a, const Bitmap& b) {
  const int width = std::max(a.Width(), b.Width());
  const int height = std::max(a.Height(), b.Height());
  // Two pictures the reader accepts, one wide and one high, could ask for a gigapixel.
  if (width > kMaxBmpSide || height > kMaxBmpSide || std::int64_t{width} * height > kMaxBmpPixels) {
    throw Error(Filled(Tr("L'image des écarts aurait %1 × %2 pixels\u00a0: une image ne peut "
                          "dépasser %3 pixels de côté ni %4 pixels en tout."),
                       {std::to_string(width), std::to_string(height), std::to_string(kMaxBmpSide),
                        std::to_string(kMaxBmpPixels)}));
  }
  // The fill shows only where ForEachPixel does not go, in the corners outside both pictures.
  Bitmap picture(width, height, kOutsideBoth);
  ForEachPixel(a, b, [&](int x, int y, bool in_a, bool in_b) {
    // This is the test Compare makes, so the pixels painted as different are those it counts;
    // shared water, which it leaves out, is painted grey here.
    const bool same = in_a && in_b && a.Pixel(x, y) == b.Pixel(x, y);
    picture.SetPixel(x, y, same ? PaleGrey(a.Pixel(x, y)) : kDifferenceColour);
  });
  return picture;
}

}  // namespace terravel
