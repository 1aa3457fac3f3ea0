// Note entry: a click on the grid turned into changed bits of the work bar,
// and the chord keys F1 to F10.
#pragma once
#include <cstdint>

namespace editor {

// x: the left edge of the column under the pointer; step: the staff step;
// editType: the click's buttons. True when EditCell was called.
bool ClickCell(int x, int step, int editType);
void EditCell(int x, int position, int editType);
void ChordKey(uint8_t scanCode, int x, int step);

}  // namespace editor
