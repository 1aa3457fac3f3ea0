// SPDX-License-Identifier: GPL-2.0-or-later
// The picture made from the display model: text pages through the 8 x 16
// glyphs with blinking and the text cursor, the graphics screen through the
// palette, and the mouse pointer on top.
#include "platform/render.h"

#include <algorithm>

#include "platform/glyphs.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace platform {

const uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The pointer: 'X' outline in black, 'o' inside in white, hot spot top left.
constexpr const char* kPointer[] = {
    "X",        "XX",       "XoX",       "XooX",       "XoooX",      "XooooX",
    "XoooooX",  "XooooooX", "XoooooooX", "XooooooooX", "XoooooXXXX", "XooXooX",
    "XoX XooX", "XX  XooX", "X    XooX", "     XooX",  "      XX",
};

void DrawCursor(Picture& picture, const TextPage& page, uint16_t shape) {
  // Bit 5 of the start line hides the cursor (2000h).
  if (shape & 0x2000) return;
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  if (end < 8) {
    // Lines given for an 8-line cell, as the BIOS is mostly told: scaled to the
    // 16-line cell the way the VGA emulates them (0607h: two lines at the bottom).
    start = start * 2 + 1;
    end = end * 2;
  }
  end = std::min(end, kCellHeight - 1);
  if (start > end) return;
  const int column = page.cursorColumn, row = page.cursorRow;
  if (column < 0 || column >= kColumns || row < 0 || row >= kTextRows) return;
  const uint32_t colour = kPalette[page.cells[row * kColumns + column].attr & 0x0F];
  for (int line = start; line <= end; ++line) {
    uint32_t* out = &picture.rgb[(row * kCellHeight + line) * picture.width + column * kCellWidth];
    std::fill(out, out + kCellWidth, colour);
  }
}

void RenderText(Picture& picture, bool blinkOn) {
  const VideoState& video = Video();
  const TextPage& page = video.pages[video.activePage & 1];
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = page.cells[row * kColumns + column];
      const uint32_t background = kPalette[(cell.attr >> 4) & 0x07];
      // Bit 7 blinks: in the off phase only the background shows.
      const bool drawForeground = !(cell.attr & 0x80) || blinkOn;
      const uint32_t foreground = drawForeground ? kPalette[cell.attr & 0x0F] : background;
      for (int line = 0; line < kCellHeight; ++line) {
        const uint8_t bits = kGlyphs8x16[cell.ch][line];
        uint32_t* out =
            &picture.rgb[(row * kCellHeight + line) * picture.width + column * kCellWidth];
        for (int bit = 0; bit < kCellWidth; ++bit)
          out[bit] = (bits & (0x80 >> bit)) ? foreground : background;
      }
    }
  }
  if (blinkOn) DrawCursor(picture, page, video.cursorShape);
}

void RenderGraphics(Picture& picture) {
  const std::vector<uint8_t>& pixels = Video().pixels;
  const size_t count = std::min(pixels.size(), picture.rgb.size());
  for (size_t i = 0; i < count; ++i) picture.rgb[i] = kPalette[pixels[i] & 0x0F];
}

void DrawPointer(Picture& picture, int x0, int y0) {
  int y = y0;
  for (const char* line : kPointer) {
    for (int i = 0; line[i]; ++i) {
      const int x = x0 + i;
      if (line[i] == ' ' || x < 0 || x >= picture.width || y < 0 || y >= picture.height) continue;
      picture.rgb[y * picture.width + x] = line[i] == 'X' ? kPalette[0] : kPalette[15];
    }
    ++y;
  }
}

}  // namespace

Picture RenderPicture(bool blinkOn) {
  Picture picture;
  RenderPictureInto(picture, blinkOn);
  return picture;
}

void RenderPictureInto(Picture& picture, bool blinkOn) {
  const bool graphics = Video().mode == kGraphicsMode;
  picture.width = kWidth;
  picture.height = graphics ? kHeight : kTextRows * kCellHeight;
  // Every pixel is drawn below: the buffer only needs its size.
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height);
  if (graphics)
    RenderGraphics(picture);
  else
    RenderText(picture, blinkOn);
  // In text mode the driver counts 8 virtual pixels to a character row, half
  // the picture's 16 lines.
  if (Mouse().shown == 0) DrawPointer(picture, Mouse().x, graphics ? Mouse().y : Mouse().y * 2);
}

std::vector<PictureRect> ChangedRects(const Picture& before, const Picture& after) {
  if (before.width != after.width || before.height != after.height ||
      before.rgb.size() != after.rgb.size())
    return {PictureRect{0, 0, after.width, after.height}};
  std::vector<PictureRect> rects;
  bool open = false;
  PictureRect run;
  const int w = after.width;
  for (int y = 0; y < after.height; ++y) {
    const uint32_t* a = &before.rgb[static_cast<size_t>(y) * w];
    const uint32_t* b = &after.rgb[static_cast<size_t>(y) * w];
    if (std::equal(a, a + w, b)) {
      if (open) rects.push_back(run);
      open = false;
      continue;
    }
    int first = 0, last = w - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    if (open) {
      const int right = std::max(run.x + run.w, last + 1);
      run.x = std::min(run.x, first);
      run.w = right - run.x;
      ++run.h;
    } else {
      run = PictureRect{first, y, last - first + 1, 1};
      open = true;
    }
  }
  if (open) rects.push_back(run);
  return rects;
}

}  // namespace platform
