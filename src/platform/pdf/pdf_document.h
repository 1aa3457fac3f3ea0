// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing of pages at full scale, in millimetres: what the PDF module
// renders. Each page draws its items in its own coordinates (those of the
// template it shows a piece of) through an affine map onto the sheet, clipped
// to the sheet's printable area; sheet items are placed on the sheet itself.
#pragma once
#include <string>
#include <vector>

namespace platform::pdf {

struct Rect {  // filled
  double x = 0, y = 0, w = 0, h = 0;
};

// The pattern of a dashed line: dash, gap, dash ..., from the line's start.
constexpr double kDashMm = 2.0;
constexpr double kDashGapMm = 1.5;

struct Line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.2;
  bool dashed = false;
};

struct Text {  // UTF-8, placed by the left (or right) end of its baseline
  double x = 0, y = 0;
  double size = 3;  // height of the font in millimetres
  std::string utf8;
  bool alignRight = false;
};

// sheet x = xx X + xy Y + x0, sheet y = yx X + yy Y + y0
struct Transform {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
};

struct Page {
  Transform map;
  Rect clip;  // on the sheet
  std::vector<Rect> rects;
  std::vector<Line> lines;
  std::vector<Text> texts;
  std::vector<Line> sheetLines;
  std::vector<Text> sheetTexts;
};

struct Document {
  double widthMm = 210;
  double heightMm = 297;
  std::string title;  // UTF-8, the PDF's own title
  std::vector<Page> pages;
};

}  // namespace platform::pdf
