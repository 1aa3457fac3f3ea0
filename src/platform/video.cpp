// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS video service over the display model: text pages, the graphics
// screen's character cells, border and cursor.
#include "platform/video.h"

#include <algorithm>

#include "platform/glyphs.h"

namespace platform {

namespace {

VideoState gVideo;

bool InGraphics() { return gVideo.mode == kGraphicsMode; }

// One 8 x 16 character into the picture at a cell, in colour or XOR.
void DrawGlyph(int column, int row, uint8_t ch, uint8_t attr) {
  const uint8_t colour = attr & 0x0F;
  const bool xorMode = attr & 0x80;
  const int x0 = column * 8, y0 = row * 16;
  uint8_t* pixels = Video().pixels.data();
  for (int line = 0; line < 16; ++line) {
    int y = y0 + line;
    if (y >= kHeight) break;
    uint8_t bits = kGlyphs8x16[ch][line];
    for (int bit = 0; bit < 8; ++bit) {
      uint8_t& pixel = pixels[y * kWidth + x0 + bit];
      bool on = bits & (0x80 >> bit);
      if (xorMode) {
        if (on) pixel ^= colour;
      } else {
        // The BIOS draws the whole cell: the glyph in colour on black.
        pixel = on ? colour : 0;
      }
    }
  }
}

void ScrollText(TextPage& page) {
  std::move(page.cells.begin() + kColumns, page.cells.end(), page.cells.begin());
  std::fill(page.cells.end() - kColumns, page.cells.end(), Cell{' ', 0x07});
}

void ScrollGraphics() {
  std::vector<uint8_t>& pixels = Video().pixels;
  std::move(pixels.begin() + kWidth * 16, pixels.end(), pixels.begin());
  std::fill(pixels.end() - kWidth * 16, pixels.end(), 0);
  auto& cells = gVideo.graphCells;
  std::move(cells.begin() + kColumns, cells.end(), cells.begin());
  std::fill(cells.end() - kColumns, cells.end(), Cell{' ', 0});
}

}  // namespace

VideoState& Video() {
  if (gVideo.pixels.empty()) gVideo.pixels.assign(kWidth * kHeight, 0);
  return gVideo;
}

void ResetVideo() { gVideo = VideoState{}; }

uint8_t BiosVideoMode() { return gVideo.mode; }
uint8_t BiosActivePage() { return gVideo.activePage; }

void BiosWriteString(std::string_view text, int column, int row, uint8_t attr) {
  if (text.empty()) return;
  const int rows = InGraphics() ? kGraphRows : kTextRows;
  column = std::clamp(column, 0, kColumns - 1);
  row = std::clamp(row, 0, rows - 1);
  for (char c : text) {
    uint8_t ch = static_cast<uint8_t>(c);
    if (InGraphics()) {
      gVideo.graphCells[row * kColumns + column] = Cell{ch, attr};
      DrawGlyph(column, row, ch, attr);
    } else {
      gVideo.pages[gVideo.activePage].cells[row * kColumns + column] = Cell{ch, attr};
    }
    if (++column == kColumns) {
      column = 0;
      if (++row == rows) {
        // Past the last cell the BIOS scrolls the screen up one row.
        row = rows - 1;
        if (InGraphics())
          ScrollGraphics();
        else
          ScrollText(gVideo.pages[gVideo.activePage]);
      }
    }
  }
  BiosSetCursor(column, row);
  ++gVideo.changes;
}

void BiosSetBorder(uint8_t colour) {
  gVideo.border = colour & 0x0F;
  ++gVideo.changes;
}

void BiosSetCursorShape(uint16_t shape) {
  gVideo.cursorShape = shape;
  ++gVideo.changes;
}

void BiosSelectPage(uint8_t page) {
  if (InGraphics()) return;
  gVideo.activePage = page & 1;
  ++gVideo.changes;
  ++gVideo.screens;
}

void BiosCursor(int& column, int& row) {
  if (InGraphics()) {
    column = gVideo.graphCursorColumn;
    row = gVideo.graphCursorRow;
  } else {
    column = gVideo.pages[gVideo.activePage].cursorColumn;
    row = gVideo.pages[gVideo.activePage].cursorRow;
  }
}

void BiosSetCursor(int column, int row) {
  if (InGraphics()) {
    gVideo.graphCursorColumn = column;
    gVideo.graphCursorRow = row;
  } else {
    gVideo.pages[gVideo.activePage].cursorColumn = column;
    gVideo.pages[gVideo.activePage].cursorRow = row;
  }
  ++gVideo.changes;
}

void ClearTextScreen() {
  if (InGraphics()) return;
  TextPage& page = gVideo.pages[gVideo.activePage];
  page.cells.fill(Cell{' ', 0x07});
  page.cursorColumn = 0;
  page.cursorRow = 0;
  ++gVideo.changes;
  ++gVideo.screens;
}

}  // namespace platform
