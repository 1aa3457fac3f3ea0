// SPDX-License-Identifier: GPL-2.0-or-later
// The window's icon (the task bar's and the window list's, _NET_WM_ICON on
// X11): the picture of data/tunewerk.svg, organ pipes above a punched roll,
// drawn here into pixels so that no image file or SVG library is needed.
#include "platform/window/sdl_icon.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr int kIconSize = 64;  // the SVG's own 64 x 64 units, one pixel each
constexpr int kSamples = 4;    // 4 x 4 samples a pixel smooth the edges

struct Point {
  double x, y;
};

// A shape of the picture: is the point inside it?
struct Shape {
  enum Kind { kRect, kPolygon, kCircle } kind;
  uint32_t colour;                           // 0xRRGGBB
  double x = 0, y = 0, w = 0, h = 0, r = 0;  // rectangle (r: its corners' radius), circle
  std::vector<Point> points;                 // convex polygon

  bool Inside(double px, double py) const {
    switch (kind) {
      case kRect: {
        if (px < x || px >= x + w || py < y || py >= y + h) return false;
        const double cx = px < x + r ? x + r : px > x + w - r ? x + w - r : px;
        const double cy = py < y + r ? y + r : py > y + h - r ? y + h - r : py;
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
      }
      case kCircle:
        return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
      case kPolygon: {
        // Inside a convex polygon: on the same side of every edge.
        int sign = 0;
        for (size_t i = 0; i < points.size(); ++i) {
          const Point& a = points[i];
          const Point& b = points[(i + 1) % points.size()];
          const double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
          const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
          if (s != 0 && sign != 0 && s != sign) return false;
          if (s != 0) sign = s;
        }
        return true;
      }
    }
    return false;
  }
};

Shape Rect(double x, double y, double w, double h, uint32_t colour, double r = 0) {
  return {Shape::kRect, colour, x, y, w, h, r, {}};
}
// A rectangle with a stroke of `line` width around it, as the SVG draws it.
void StrokedRect(std::vector<Shape>& shapes, double x, double y, double w, double h, uint32_t fill,
                 uint32_t stroke, double line) {
  shapes.push_back(Rect(x - line / 2, y - line / 2, w + line, h + line, stroke));
  shapes.push_back(Rect(x + line / 2, y + line / 2, w - line, h - line, fill));
}
Shape Circle(double x, double y, double r, uint32_t colour) {
  return {Shape::kCircle, colour, x, y, 0, 0, r, {}};
}
Shape Polygon(std::vector<Point> points, uint32_t colour) {
  return {Shape::kPolygon, colour, 0, 0, 0, 0, 0, std::move(points)};
}

// The shapes of data/tunewerk.svg, in the order they are painted.
std::vector<Shape> IconShapes() {
  std::vector<Shape> shapes;
  shapes.push_back(Rect(2, 2, 60, 60, 0x8a241d, 9));
  const uint32_t pipe = 0xe0ad2e, pipeLine = 0x5a3a00;
  const std::array<double, 5> tops = {19, 13, 7, 13, 19};
  for (int i = 0; i < 5; ++i) {
    const double x = 8 + 10 * i;
    StrokedRect(shapes, x, tops[i], 8, 38 - tops[i], pipe, pipeLine, 0.8);
    shapes.push_back(
        Polygon({{x - 0.4, 38}, {x + 8.4, 38}, {x + 5.2, 43.4}, {x + 2.8, 43.4}}, pipeLine));
    shapes.push_back(
        Polygon({{x + 0.4, 38.4}, {x + 7.6, 38.4}, {x + 4.8, 42.6}, {x + 3.2, 42.6}}, pipe));
    shapes.push_back(Rect(x + 1.5, tops[i] + 1, 1.6, 37 - tops[i] - 1, 0xf7dc86));
    shapes.push_back(
        Polygon({{x + 2, 36.5}, {x + 6, 36.5}, {x + 6, 34}, {x + 4, 32}, {x + 2, 34}}, 0x3a2400));
  }
  const uint32_t paper = 0xf3e6c4, paperLine = 0x8a7448;
  StrokedRect(shapes, 6, 45, 46, 13, paper, paperLine, 0.8);
  shapes.push_back(Circle(53, 51.5, 6.9, paperLine));
  shapes.push_back(Circle(53, 51.5, 6.1, 0xe6d3a3));
  shapes.push_back(Circle(53, 51.5, 2, paperLine));
  const std::array<std::array<double, 3>, 8> holes = {{{9, 47.5, 5},
                                                       {16, 51, 8},
                                                       {26, 47.5, 3},
                                                       {31, 54.5, 9},
                                                       {9, 54.5, 3},
                                                       {36, 51, 4},
                                                       {42, 47.5, 5},
                                                       {20, 54.5, 5}}};
  for (const auto& hole : holes) shapes.push_back(Rect(hole[0], hole[1], hole[2], 2, 0x3b2a14, 1));
  return shapes;
}

// The icon's pixels, ARGB, row by row; outside the rounded square transparent.
std::vector<uint32_t> IconPixels() {
  const std::vector<Shape> shapes = IconShapes();
  std::vector<uint32_t> pixels(kIconSize * kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t red = 0, green = 0, blue = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
          // The last shape painted that holds the sample is the one seen.
          const Shape* top = nullptr;
          for (auto shape = shapes.rbegin(); shape != shapes.rend() && !top; ++shape)
            if (shape->Inside(px, py)) top = &*shape;
          if (!top) continue;
          red += top->colour >> 16 & 0xFF;
          green += top->colour >> 8 & 0xFF;
          blue += top->colour & 0xFF;
          ++covered;
        }
      }
      if (covered == 0) continue;
      const uint32_t alpha = covered * 255 / (kSamples * kSamples);
      pixels[y * kIconSize + x] =
          alpha << 24 | (red / covered) << 16 | (green / covered) << 8 | (blue / covered);
    }
  }
  return pixels;
}

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  std::vector<uint32_t> pixels = IconPixels();
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;  // a window without its icon works all the same
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace platform
