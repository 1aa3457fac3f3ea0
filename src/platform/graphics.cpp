// The graphics library's operations on the display model's picture.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/glyphs.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace platform {

namespace {

bool gStarted = false;
int gColour = 15;
int gFillColour = 15;

void Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  Video().pixels[y * kWidth + x] = static_cast<uint8_t>(colour & 0x0F);
}

void HorizontalSpan(int x1, int x2, int y, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  for (int x = x1; x <= x2; ++x) Plot(x, y, colour);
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

bool GraphicsStarted() { return gStarted; }

uint8_t GetGraphMode() { return kGraphicsMode; }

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

void SetColor(int colour) { gColour = colour & 0x0F; }
void SetFillColor(int colour) { gFillColour = colour & 0x0F; }

void Line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, gColour);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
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
  int yMin = points[0].y, yMax = points[0].y;
  for (const Point& p : points) {
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  const size_t n = points.size();
  for (int y = yMin; y <= yMax; ++y) {
    std::vector<int> xs;
    for (size_t i = 0; i < n; ++i) {
      Point a = points[i], b = points[(i + 1) % n];
      if (a.y == b.y) continue;
      if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) HorizontalSpan(xs[i], xs[i + 1], y, gFillColour);
  }
  // The outline in the drawing colour, as the library draws it.
  for (size_t i = 0; i < n; ++i)
    Line(points[i].x, points[i].y, points[(i + 1) % n].x, points[(i + 1) % n].y);
}

void FillEllipse(int cx, int cy, int rx, int ry) {
  if (rx < 0 || ry < 0) return;
  for (int dy = -ry; dy <= ry; ++dy) {
    double t = ry == 0 ? 0.0 : static_cast<double>(dy) / ry;
    int half = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
    HorizontalSpan(cx - half, cx + half, cy + dy, gFillColour);
  }
  // Outline in the drawing colour.
  const int steps = 4 * (rx + ry) + 8;
  for (int i = 0; i < steps; ++i) {
    double a = 2.0 * M_PI * i / steps;
    Plot(cx + static_cast<int>(std::lround(rx * std::cos(a))),
         cy + static_cast<int>(std::lround(ry * std::sin(a))), gColour);
  }
  ++Video().changes;
}

Image GetImage(int x1, int y1, int x2, int y2) {
  Image image;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      int sx = x1 + x, sy = y1 + y;
      if (sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight)
        image.pixels[y * image.width + x] = Video().pixels[sy * kWidth + sx];
    }
  return image;
}

void PutImage(int x0, int y0, const Image& image, PutMode mode) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      int sx = x0 + x, sy = y0 + y;
      if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
      uint8_t& pixel = Video().pixels[sy * kWidth + sx];
      uint8_t value = image.pixels[y * image.width + x];
      pixel = mode == PutMode::Or ? static_cast<uint8_t>(pixel | value) : value;
    }
  ++Video().changes;
}

void OutTextXY(int x, int y, std::string_view text) {
  if (Video().mode != kGraphicsMode) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = kGlyphs8x8[static_cast<uint8_t>(text[i])];
    for (int line = 0; line < 8; ++line)
      for (int bit = 0; bit < 8; ++bit)
        if (glyph[line] & (0x80 >> bit)) Plot(x + static_cast<int>(i) * 8 + bit, y + line, gColour);
  }
  Video().pixelTexts.push_back(PixelText{x, y, gColour, std::string(text)});
  ++Video().changes;
}

int GetMaxX() { return kWidth - 1; }
int GetMaxY() { return kHeight - 1; }

}  // namespace platform

namespace platform {
void ResetGraphics() {
  gStarted = false;
  gColour = gFillColour = 15;
}
}  // namespace platform
