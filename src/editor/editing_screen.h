// The editing screen: the glyph images, the grid of one bar with its staff,
// control rows and top strip, and the glyphs of the work bar's set bits.
#pragma once

namespace editor {

void MakeGlyphs();         // draws and captures the cursor, natural, flat and sharp images
void DrawEditingScreen();  // clears and draws the whole screen for the current bar
void DrawNotes();          // ORs a glyph onto the screen for every set bit of the work bar
void RedrawEditingScreen();  // DrawEditingScreen, then DrawNotes

}  // namespace editor
