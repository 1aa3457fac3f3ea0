// Note entry (not built yet).
#include "editor/note_entry.h"

namespace editor {

bool ClickCell(int, int, int) { return false; }
void EditCell(int, int, int) {}
void ChordKey(uint8_t, int, int) {}

}  // namespace editor
