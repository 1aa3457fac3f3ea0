// SPDX-License-Identifier: GPL-2.0-or-later
// Note entry: a click on the grid turned into changed bits of the work bar,
// and the chord keys F1 to F10.
#pragma once
#include <cstdint>

namespace editor {

// Edit types, the buttons of a click: left sets, right clears, left and
// right together or the middle button toggle; other values change nothing.
constexpr int kEditSet = 1;
constexpr int kEditClear = 2;
constexpr int kEditToggle = 3;
constexpr int kEditToggleMiddle = 4;

// x: the left edge of the column under the pointer; step: the staff step;
// editType: the click's buttons. True when EditCell was called; then
// *position (if given) is the column position it was called with.
bool ClickCell(int x, int step, int editType, int* position = nullptr);
// Edits one column position in the column at x and, for set and clear, the
// note length's columns after it; a position the organ lacks beeps instead.
void EditCell(int x, int position, int editType);
// F1 to F10 (scan codes 59 to 68): the note under the pointer (x, step) and
// its chord notes, then the screen redrawn.
void ChordKey(uint8_t scanCode, int x, int step);

}  // namespace editor
