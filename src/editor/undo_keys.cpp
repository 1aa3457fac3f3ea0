// Undo and redo keys of the editor.
#include "editor/undo_keys.h"

#include "editor/editing_screen.h"
#include "platform/sound.h"

namespace editor {

namespace {

void Refused() {
  platform::Sound(500);
  platform::Delay(200);
  platform::NoSound();
}

}  // namespace

void UndoKey() {
  if (!tune::Undo()) return Refused();
  RedrawEditingScreen();
}

void RedoKey() {
  if (!tune::Redo()) return Refused();
  RedrawEditingScreen();
}

}  // namespace editor
