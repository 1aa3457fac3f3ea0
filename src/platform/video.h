// SPDX-License-Identifier: GPL-2.0-or-later
// The display as the BIOS video service and the graphics library leave it:
// two 80 x 25 text pages, the 640 x 480 16-colour picture, the border and the
// text cursor. Both backends keep this model; the window shows it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kColumns = 80;
constexpr int kTextRows = 25;
constexpr int kGraphRows = 30;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint8_t kTextMode = 3;
constexpr uint8_t kGraphicsMode = 0x12;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

struct TextPage {
  std::array<Cell, kColumns * kTextRows> cells{};
  int cursorColumn = 0;
  int cursorRow = 0;
};

// One text drawn by the graphics library's 8 x 8 font since the last clear.
struct PixelText {
  int x = 0;
  int y = 0;
  int colour = 0;
  std::string text;
};

struct VideoState {
  uint8_t mode = kTextMode;
  uint8_t activePage = 0;
  std::array<TextPage, 2> pages{};
  uint16_t cursorShape = 0x0607;
  uint8_t border = 0;
  // Graphics screen: colour index per pixel (kWidth * kHeight of them, all 0
  // at first), and for dumps what WriteAt last wrote into each character cell
  // since the screen was cleared. The pixels are made when Video() is first
  // asked for, so that a run that never draws (a batch command) never pays
  // for the 300 KB picture.
  std::vector<uint8_t> pixels;
  std::array<Cell, kColumns * kGraphRows> graphCells{};
  int graphCursorColumn = 0;
  int graphCursorRow = 0;
  std::vector<PixelText> pixelTexts;
  uint64_t changes = 0;  // bumped on every change, so the window knows when to redraw
  // Bumped when a new screen begins: the screen cleared, the mode switched or
  // the text page turned (what the window shows over the picture goes then).
  uint64_t screens = 0;
};

VideoState& Video();  // with the picture's pixels made
void ResetVideo();

// BIOS video service.
uint8_t BiosVideoMode();
uint8_t BiosActivePage();
// Write string (AX = 1301h): on the active page, wrapping past column 79,
// cursor left behind the text; in graphics the attribute's low 4 bits are the
// colour and bit 7 draws XOR over the picture.
void BiosWriteString(std::string_view text, int column, int row, uint8_t attr);
void BiosSetBorder(uint8_t colour);
void BiosSetCursorShape(uint16_t shape);
void BiosSelectPage(uint8_t page);
void BiosCursor(int& column, int& row);
void BiosSetCursor(int column, int row);

// The run-time library's clear of the text screen: the active page to blanks
// in light grey on black, cursor home.
void ClearTextScreen();

}  // namespace platform
