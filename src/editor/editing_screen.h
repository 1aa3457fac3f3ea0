// SPDX-License-Identifier: GPL-2.0-or-later
// The editing screen: the glyph images, the grid of one bar with its staff,
// control rows and top strip, and the glyphs of the work bar's set bits.
#pragma once
#include <array>
#include <string_view>

#include "platform/graphics.h"

namespace editor {

// The four 13 x 5 images, drawn and captured once each time a tune is opened.
struct Glyphs {
  platform::Image Cursor;   // yellow ellipse: the editing cursor
  platform::Image Natural;  // white rectangle: natural notes and controls
  platform::Image Flat;     // light cyan triangle, point down
  platform::Image Sharp;    // light magenta triangle, point up
  bool Made = false;
};
extern Glyphs gGlyphs;
void ResetEditingScreen();  // no glyphs made

constexpr int kGridLeft = 36;         // x of column 0's left line
constexpr int kColumnWidth = 12;      // pixels a column
constexpr int kLegendNaturalX = 624;  // naturals and controls of the legend column

int StepHeight();  // h, the pixels between two staff steps
// The y of staff step `step` (0 = the top used note's step; controls below).
inline int StepY(int step) {
  return 26 + StepHeight() * (step - 1);
}
// The y of the last control row (or, without controls, of the step below the staff).
int GridBottom();
// The key index of the tune kept to 0 to 9, and the bar divisions to 1 to 3.
int TuneKeyIndex();
int TuneBarDivisions();

void MakeGlyphs();           // draws and captures the cursor, natural, flat and sharp images
void DrawEditingScreen();    // clears and draws the whole screen for the current bar
void DrawNotes();            // ORs a glyph onto the screen for every set bit of the work bar
void RedrawEditingScreen();  // DrawEditingScreen, then DrawNotes

}  // namespace editor
