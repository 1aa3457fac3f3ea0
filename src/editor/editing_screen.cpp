// The editing screen (not drawn yet).
#include "editor/editing_screen.h"

namespace editor {

void MakeGlyphs() {}
void DrawEditingScreen() {}
void DrawNotes() {}
void RedrawEditingScreen() {
  DrawEditingScreen();
  DrawNotes();
}

}  // namespace editor
