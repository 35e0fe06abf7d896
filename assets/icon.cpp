// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/icon.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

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

// How far the layers' boundaries are folded down at abscissa u.
double Fold(double u) {
  return 0.06 * std::sin(2.0 * std::numbers::pi * (1.4 * u + 0.15));
}

// The colour of layer n, counted downwards; the sequence of kLayers repeats both ways.
Colour Layer(int n) {
  const int count = static_cast<int>(kLayers.size());
  return kLayers[static_cast<std::size_t>(((n % count) + count) % count)];
}

Colour LayerAt(double u, double v) {
  // The block right of the fault has dropped: its layers show what lies higher on the left.
  if (u > FaultAt(v)) v -= kThrow;
  const double depth = (v - kSurface - Fold(u)) / kLayerThickness + 1.0;
  return Layer(static_cast<int>(std::floor(depth)));
}

// Below this size the ripples and the granite's crosses would be single stray pixels.
constexpr int kDetailedSize = 32;

// The granite's crosses, on a grid of icon pixels: one cross in every other cell of 5 x 5.
bool OnCross(int gx, int gy) {
  return ((gx % 5 == 2 && gy % 5 >= 1 && gy % 5 <= 3) ||
          (gy % 5 == 2 && gx % 5 >= 1 && gx % 5 <= 3)) &&
         (gx / 5 + gy / 5) % 2 == 0;
}

bool OnRipple(int gx, int gy) {
  return gy == 4 && gx % 6 < 3;
}

}  // namespace

Bitmap MakeIcon(int size) {
  Canvas icon(Bitmap(size, size, kWater));
  Bitmap& b = icon.Picture();
  const double scale = static_cast<double>(size);
  const int unit = size >= kIconSize ? size / kIconSize : 1;  // one pixel of the 32 x 32 icon
  const bool detailed = size >= kDetailedSize;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / scale;
      const double v = (y + 0.5) / scale;
      Colour c = kWater;
      if (v >= kSurface) {
        c = LayerAt(u, v);
      } else if (detailed && OnRipple(x / unit, y / unit)) {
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
      const bool cross = detailed && OnCross(x / unit, y / unit);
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

namespace {

std::string Hex(Colour c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", Red(c), Green(c), Blue(c));
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string SvgPoint(double x, double y) {
  return Number(x) + "," + Number(y) + " ";
}

}  // namespace

std::string MakeIconSvg() {
  constexpr double s = 256.0;             // the picture's side
  constexpr double unit = s / kIconSize;  // one pixel of the 32 x 32 icon
  constexpr int kSteps = 64;              // points along each layer boundary
  const double top = kSurface * s;
  std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)"
      "\n<defs>\n";
  // The two blocks on either side of the fault, below the planed surface.
  const std::string fault_top = SvgPoint(FaultAt(kSurface) * s, top);
  const std::string fault_bottom = SvgPoint(FaultAt(1.0) * s, s);
  svg += R"(<clipPath id="left"><polygon points=")" + SvgPoint(0, top) + fault_top + fault_bottom +
         SvgPoint(0, s) + "\"/></clipPath>\n";
  svg += R"(<clipPath id="right"><polygon points=")" + fault_top + SvgPoint(s, top) +
         SvgPoint(s, s) + fault_bottom + "\"/></clipPath>\n";
  // One granite cross in every other cell of 5 x 5 icon pixels.
  const auto cell = [&](double x, double y) {
    return "<rect x=\"" + Number(x + 2 * unit) + "\" y=\"" + Number(y + unit) + "\" width=\"" +
           Number(unit) + "\" height=\"" + Number(3 * unit) + "\"/><rect x=\"" + Number(x + unit) +
           "\" y=\"" + Number(y + 2 * unit) + "\" width=\"" + Number(3 * unit) + "\" height=\"" +
           Number(unit) + "\"/>";
  };
  svg += R"(<pattern id="crosses" patternUnits="userSpaceOnUse" width=")" + Number(10 * unit) +
         "\" height=\"" + Number(10 * unit) + "\"><g fill=\"" + Hex(kGraniteCross) + "\">" +
         cell(0, 0) + cell(5 * unit, 5 * unit) + "</g></pattern>\n</defs>\n";

  svg += "<rect width=\"256\" height=\"256\" fill=\"" + Hex(kWater) + "\"/>\n";
  for (double x = 0; x < s; x += 6 * unit) {
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(4 * unit) + "\" width=\"" +
           Number(3 * unit) + "\" height=\"" + Number(unit) + "\" fill=\"" + Hex(kWaterLight) +
           "\"/>\n";
  }
  // The layers, each a band between two folded boundaries; the right block has dropped.
  for (const auto& [block, block_drop] : {std::pair{"left", 0.0}, std::pair{"right", kThrow}}) {
    // A copy: clang 14 cannot capture a structured binding in a lambda.
    const double drop = block_drop;
    svg += std::string("<g clip-path=\"url(#") + block + ")\">\n";
    for (int n = -1; n <= 7; ++n) {
      const auto boundary = [&](double u, int m) {
        return (kSurface + Fold(u) + (m - 1) * kLayerThickness + drop) * s;
      };
      std::string points;
      for (int i = 0; i <= kSteps; ++i)
        points += SvgPoint(i * s / kSteps, boundary(1.0 * i / kSteps, n));
      for (int i = kSteps; i >= 0; --i) {
        points += SvgPoint(i * s / kSteps, boundary(1.0 * i / kSteps, n + 1));
      }
      svg += "<polygon fill=\"" + Hex(Layer(n)) + "\" points=\"" + points + "\"/>\n";
    }
    svg += "</g>\n";
  }
  svg += "<line x1=\"" + Number(FaultAt(1.0) * s + unit / 2) + "\" y1=\"" + Number(s) + "\" x2=\"" +
         Number(FaultAt(kSurface) * s + unit / 2) + "\" y2=\"" + Number(top) + "\" stroke=\"" +
         Hex(kFault) + "\" stroke-width=\"" + Number(unit) + "\"/>\n";
  // The granite, with its contact drawn inside its edge.
  const std::string dome = "cx=\"" + Number(0.80 * s) + "\" cy=\"" + Number(s) + "\" rx=\"" +
                           Number(0.21 * s - unit / 2) + "\" ry=\"" + Number(0.40 * s - unit / 2) +
                           "\"";
  svg += "<ellipse " + dome + " fill=\"" + Hex(kGranite) + "\" stroke=\"" + Hex(kGraniteCross) +
         "\" stroke-width=\"" + Number(unit) + "\"/>\n";
  svg += "<ellipse cx=\"" + Number(0.80 * s) + "\" cy=\"" + Number(s) + "\" rx=\"" +
         Number(0.21 * s - unit) + "\" ry=\"" + Number(0.40 * s - unit) +
         "\" fill=\"url(#crosses)\"/>\n";
  svg += "<rect x=\"" + Number(unit / 2) + "\" y=\"" + Number(unit / 2) + "\" width=\"" +
         Number(s - unit) + "\" height=\"" + Number(s - unit) + "\" fill=\"none\" stroke=\"" +
         Hex(kFrame) + "\" stroke-width=\"" + Number(unit) + "\"/>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace terravel
