// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library's operations on the display model's picture.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/glyphs.h"
#include "platform/options.h"
#include "platform/video.h"

namespace platform {

namespace {

bool gStarted = false;
int gColour = 15;
int gFillColour = 15;

// Coordinates are taken as 64-bit numbers, so that no call can overflow
// however far off the screen its points lie; every operation touches only
// the pixels on the screen and takes time only for those.
using Coord = long long;

void Plot(Coord x, Coord y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  Video().pixels[y * kWidth + x] = static_cast<uint8_t>(colour & 0x0F);
}

void HorizontalSpan(Coord x1, Coord x2, Coord y, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= kHeight || x2 < 0 || x1 >= kWidth) return;
  uint8_t* row = &Video().pixels[y * kWidth];
  std::fill(row + std::max<Coord>(x1, 0), row + std::min<Coord>(x2, kWidth - 1) + 1,
            static_cast<uint8_t>(colour & 0x0F));
}

// The first k in [lo, hi] for which holds(k), where holds turns from false to
// true once as k rises; hi + 1 when it never holds.
template <typename F>
Coord FirstHolding(Coord lo, Coord hi, F holds) {
  while (lo <= hi) {
    const Coord mid = lo + (hi - lo) / 2;
    if (holds(mid))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return lo;
}

// The line's pixels as the stepping algorithm gives them, found directly for
// the steps that fall on the screen: after k steps along the longer axis the
// shorter one has moved floor((2 * k * shorter + longer) / (2 * longer)).
void DrawLine(Coord x1, Coord y1, Coord x2, Coord y2, int colour) {
  const Coord dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const Coord dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const Coord sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool alongX = dx >= dy;
  const Coord longer = alongX ? dx : dy, shorter = alongX ? dy : dx;
  if (longer == 0) {
    Plot(x1, y1, colour);
    return;
  }
  // The editor's grid is all straight lines: those are filled directly.
  if (dy == 0) {
    HorizontalSpan(x1, x2, y1, colour);
    return;
  }
  if (dx == 0) {
    if (x1 < 0 || x1 >= kWidth) return;
    uint8_t* pixels = Video().pixels.data();
    const Coord top = std::max<Coord>(std::min(y1, y2), 0);
    const Coord bottom = std::min<Coord>(std::max(y1, y2), kHeight - 1);
    for (Coord y = top; y <= bottom; ++y) pixels[y * kWidth + x1] = static_cast<uint8_t>(colour & 0x0F);
    return;
  }
  // Start, direction and screen size of the two axes.
  const Coord major0 = alongX ? x1 : y1, minor0 = alongX ? y1 : x1;
  const Coord majorStep = alongX ? sx : sy, minorStep = alongX ? sy : sx;
  const Coord majorSize = alongX ? kWidth : kHeight, minorSize = alongX ? kHeight : kWidth;
  auto minorAt = [&](Coord k) {
    const __int128 moved = (static_cast<__int128>(2) * shorter * k + longer) / (2 * longer);
    return minor0 + minorStep * static_cast<Coord>(moved);
  };
  // Steps whose major coordinate is on the screen.
  Coord lo = majorStep > 0 ? -major0 : major0 - (majorSize - 1);
  Coord hi = majorStep > 0 ? majorSize - 1 - major0 : major0;
  lo = std::max<Coord>(lo, 0);
  hi = std::min(hi, longer);
  if (lo > hi) return;
  // Of those, the steps whose minor coordinate is on the screen too (it moves
  // one way only, so they are one run).
  auto entered = [&](Coord k) {
    return minorStep > 0 ? minorAt(k) >= 0 : minorAt(k) <= minorSize - 1;
  };
  auto left = [&](Coord k) { return minorStep > 0 ? minorAt(k) > minorSize - 1 : minorAt(k) < 0; };
  const Coord first = FirstHolding(lo, hi, entered);
  const Coord last = FirstHolding(first, hi, left) - 1;
  for (Coord k = first; k <= last; ++k) {
    const Coord major = major0 + majorStep * k, minor = minorAt(k);
    if (alongX)
      Plot(major, minor, colour);
    else
      Plot(minor, major, colour);
  }
}

void EnterGraphics() {
  VideoState& v = Video();
  v.mode = kGraphicsMode;
  std::fill(v.pixels.begin(), v.pixels.end(), 0);
  v.graphCells.fill(Cell{' ', 0});
  v.graphCursorColumn = v.graphCursorRow = 0;
  v.pixelTexts.clear();
  ++v.changes;
  ++v.screens;
}

void EnterText() {
  VideoState& v = Video();
  v.mode = kTextMode;
  v.activePage = 0;
  for (auto& page : v.pages) page = TextPage{};
  ++v.changes;
  ++v.screens;
}

}  // namespace

int InitGraph() {
  if (GetOptions().noGraphics) return -2;
  gStarted = true;
  gColour = gFillColour = 15;
  EnterGraphics();
  return 0;
}

std::string GraphErrorText(int code) {
  switch (code) {
    case 0:
      return "No error";
    case -2:
      return "Graphics screen not available (started with --no-graphics)";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  if (!gStarted) return;
  gStarted = false;
  EnterText();
}

bool GraphicsStarted() {
  return gStarted;
}

uint8_t GetGraphMode() {
  return kGraphicsMode;
}

void RestoreCrtMode() {
  if (!gStarted) return;
  EnterText();
}

void SetGraphMode(uint8_t) {
  if (!gStarted) return;
  EnterGraphics();
}

void ClearDevice() {
  if (Video().mode != kGraphicsMode) return;
  EnterGraphics();
}

void SetColor(int colour) {
  gColour = colour & 0x0F;
}
void SetFillColor(int colour) {
  gFillColour = colour & 0x0F;
}

void Line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2, gColour);
  ++Video().changes;
}

void Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void FillPoly(const std::vector<Point>& points) {
  if (points.empty()) return;
  Coord yMin = points[0].y, yMax = points[0].y;
  for (const Point& p : points) {
    yMin = std::min<Coord>(yMin, p.y);
    yMax = std::max<Coord>(yMax, p.y);
  }
  const size_t n = points.size();
  std::vector<Coord> xs;
  // Only the rows on the screen are filled.
  for (Coord y = std::max<Coord>(yMin, 0); y <= std::min<Coord>(yMax, kHeight - 1); ++y) {
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const Point a = points[i], b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      const __int128 x =
          a.x + static_cast<__int128>(y - a.y) * (Coord{b.x} - a.x) / (Coord{b.y} - a.y);
      xs.push_back(static_cast<Coord>(x));  // between a.x and b.x: fits
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) HorizontalSpan(xs[i], xs[i + 1], y, gFillColour);
  }
  // The outline in the drawing colour, as the library draws it.
  for (size_t i = 0; i < n; ++i)
    DrawLine(points[i].x, points[i].y, points[(i + 1) % n].x, points[(i + 1) % n].y, gColour);
  ++Video().changes;
}

void FillEllipse(int x, int y, int xRadius, int yRadius) {
  if (xRadius < 0 || yRadius < 0) return;
  const Coord cx = x, cy = y, rx = xRadius, ry = yRadius;
  // Half the width of the row dy from the centre.
  auto halfWidth = [&](Coord dy) {
    const double t = ry == 0 ? 0.0 : static_cast<double>(dy) / ry;
    return static_cast<Coord>(std::llround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
  };
  const Coord top = std::max(-ry, -cy), bottom = std::min(ry, kHeight - 1 - cy);
  for (Coord dy = top; dy <= bottom; ++dy) {
    const Coord half = halfWidth(dy);
    HorizontalSpan(cx - half, cx + half, cy + dy, gFillColour);
  }
  // The outline in the drawing colour: points around the ellipse, as many as
  // its size needs. One far larger than the screen gets, instead, its
  // outline's points in the rows and columns on the screen.
  constexpr Coord kPointsOutlineUpTo = 4096;
  if (rx + ry <= kPointsOutlineUpTo) {
    const Coord steps = 4 * (rx + ry) + 8;
    for (Coord i = 0; i < steps; ++i) {
      const double a = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(steps);
      Plot(cx + std::llround(rx * std::cos(a)), cy + std::llround(ry * std::sin(a)), gColour);
    }
  } else {
    for (Coord dy = top; dy <= bottom; ++dy) {
      const Coord half = halfWidth(dy);
      Plot(cx - half, cy + dy, gColour);
      Plot(cx + half, cy + dy, gColour);
    }
    for (Coord dx = std::max(-rx, -cx); dx <= std::min(rx, kWidth - 1 - cx); ++dx) {
      const double t = rx == 0 ? 0.0 : static_cast<double>(dx) / rx;
      const Coord half = std::llround(ry * std::sqrt(std::max(0.0, 1.0 - t * t)));
      Plot(cx + dx, cy - half, gColour);
      Plot(cx + dx, cy + half, gColour);
    }
  }
  ++Video().changes;
}

// One side of a captured rectangle: from its first corner, its length; a side
// longer than the screen's is cut to the screen, as no more of it can show.
void ImageSide(Coord a, Coord b, Coord screen, Coord& start, Coord& length) {
  if (b < a) std::swap(a, b);
  if (b - a + 1 > screen) {
    a = std::clamp<Coord>(a, 0, screen - 1);
    b = std::clamp<Coord>(b, 0, screen - 1);
  }
  start = a;
  length = b - a + 1;
}

Image GetImage(int x1, int y1, int x2, int y2) {
  Coord left, top, width, height;
  ImageSide(x1, x2, kWidth, left, width);
  ImageSide(y1, y2, kHeight, top, height);
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width * height), 0);
  // Pixels off the screen stay 0.
  const Coord fromX = std::max<Coord>(0, -left), toX = std::min<Coord>(width, kWidth - left);
  const Coord fromY = std::max<Coord>(0, -top), toY = std::min<Coord>(height, kHeight - top);
  for (Coord y = fromY; y < toY; ++y)
    for (Coord x = fromX; x < toX; ++x)
      image.pixels[y * width + x] = Video().pixels[(top + y) * kWidth + left + x];
  return image;
}

void PutImage(int x0, int y0, const Image& image, PutMode mode) {
  // An image whose pixels do not fill its size is not drawn at all.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() / static_cast<size_t>(image.width) < static_cast<size_t>(image.height))
    return;
  const Coord w = image.width, h = image.height, left = x0, top = y0;
  const Coord fromX = std::max<Coord>(0, -left), toX = std::min<Coord>(w, kWidth - left);
  const Coord fromY = std::max<Coord>(0, -top), toY = std::min<Coord>(h, kHeight - top);
  uint8_t* screen = Video().pixels.data();
  const uint8_t* source = image.pixels.data();
  for (Coord y = fromY; y < toY; ++y) {
    uint8_t* row = screen + (top + y) * kWidth + left;
    const uint8_t* from = source + y * w;
    if (mode == PutMode::Or) {
      for (Coord x = fromX; x < toX; ++x) row[x] = static_cast<uint8_t>(row[x] | (from[x] & 0x0F));
    } else {
      for (Coord x = fromX; x < toX; ++x) row[x] = static_cast<uint8_t>(from[x] & 0x0F);
    }
  }
  ++Video().changes;
}

void OutTextXY(int x, int y, std::string_view text) {
  if (Video().mode != kGraphicsMode) return;
  const Coord top = y;
  if (top > -8 && top < kHeight) {
    // Only the characters that reach the screen are drawn.
    const Coord first = x < -8 ? -Coord{x} / 8 - 1 : 0;
    for (Coord i = first; i < static_cast<Coord>(text.size()); ++i) {
      const Coord left = x + i * 8;
      if (left >= kWidth) break;
      if (left <= -8) continue;
      const uint8_t* glyph = kGlyphs8x8[static_cast<uint8_t>(text[i])];
      for (int line = 0; line < 8; ++line)
        for (int bit = 0; bit < 8; ++bit)
          if (glyph[line] & (0x80 >> bit)) Plot(left + bit, top + line, gColour);
    }
  }
  Video().pixelTexts.push_back(PixelText{x, y, gColour, std::string(text)});
  ++Video().changes;
}

int GetMaxX() {
  return kWidth - 1;
}
int GetMaxY() {
  return kHeight - 1;
}

}  // namespace platform

namespace platform {
void ResetGraphics() {
  gStarted = false;
  gColour = gFillColour = 15;
}
}  // namespace platform
