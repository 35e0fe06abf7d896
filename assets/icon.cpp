#include "assets/icon.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/canvas.h"
#include "platform/colour.h"

namespace terravel {
namespace {

constexpr Colour kFrame = Rgb(44, 40, 48);
constexpr Colour kWater = Rgb(70, 130, 220);
constexpr Colour kWaterLight = Rgb(140, 184, 236);
constexpr Colour kGranite = Rgb(232, 152, 150);
constexpr Colour kGraniteCross = Rgb(150, 40, 52);
constexpr Colour kFault = kBlack;
constexpr std::array kLayers = {
    Rgb(228, 216, 178),  // limestone
    Rgb(186, 100, 72),   // red sandstone
    Rgb(236, 200, 96),   // yellow sandstone
    Rgb(150, 176, 110),  // green clay
    Rgb(150, 146, 140),  // grey shale
};

constexpr double kSurface = 0.32;
constexpr double kLayerThickness = 0.15;
constexpr double kThrow = 0.11;

// The fault climbs from (0.64, 1) to (0.44, kSurface), dipping to the right.
double FaultAt(double v) {
  return 0.44 + 0.20 * (v - kSurface) / (1.0 - kSurface);
}

bool InGranite(double u, double v) {
  const double du = (u - 0.80) / 0.21;
  const double dv = (v - 1.0) / 0.40;
  return du * du + dv * dv < 1.0;
}

Colour LayerAt(double u, double v) {
  // The block right of the fault has dropped: its layers show what lies higher on the left.
  if (u > FaultAt(v)) v -= kThrow;
  const double fold = 0.06 * std::sin(2.0 * std::numbers::pi * (1.4 * u + 0.15));
  const double depth = (v - kSurface - fold) / kLayerThickness + 1.0;
  const int n = static_cast<int>(std::floor(depth));
  const int count = static_cast<int>(kLayers.size());
  return kLayers[static_cast<std::size_t>(((n % count) + count) % count)];
}

}  // namespace

Bitmap MakeIcon(int size) {
  Canvas icon(Bitmap(size, size, kWater));
  Bitmap& b = icon.Picture();
  const double scale = static_cast<double>(size);
  const int unit = size >= kIconSize ? size / kIconSize : 1;  // one pixel of the 32 x 32 icon
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / scale;
      const double v = (y + 0.5) / scale;
      Colour c = kWater;
      if (v >= kSurface) {
        c = LayerAt(u, v);
      } else if (y / unit == 4 && (x / unit) % 6 < 3) {
        c = kWaterLight;  // a ripple
      }
      b.SetPixel(x, y, c);
    }
  }
  // The fault line, one icon pixel thick.
  icon.pen_colour = kFault;
  const int top = static_cast<int>(kSurface * size);
  for (int i = 0; i < unit; ++i) {
    icon.Polyline({static_cast<int>(FaultAt(1.0) * size) + i, size},
                  {static_cast<int>(FaultAt(kSurface) * size) + i, top - 1});
  }
  // The granite came last: it cuts the layers and the fault. Small crosses as on a section.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const auto inside = [&](int px, int py) {
        return InGranite((px + 0.5) / scale, (py + 0.5) / scale);
      };
      if (!inside(x, y)) continue;
      if (!inside(x - unit, y) || !inside(x + unit, y) || !inside(x, y - unit)) {
        b.SetPixel(x, y, kGraniteCross);  // the contact
        continue;
      }
      const int gx = x / unit;
      const int gy = y / unit;
      const bool cross = ((gx % 5 == 2 && gy % 5 >= 1 && gy % 5 <= 3) ||
                          (gy % 5 == 2 && gx % 5 >= 1 && gx % 5 <= 3)) &&
                         (gx / 5 + gy / 5) % 2 == 0;
      b.SetPixel(x, y, cross ? kGraniteCross : kGranite);
    }
  }
  // The frame, one icon pixel wide.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (x < unit || y < unit || x >= size - unit || y >= size - unit) b.SetPixel(x, y, kFrame);
    }
  }
  return b;
}

}  // namespace terravel
