// Undo and redo in the editor: Ctrl+Z turns the last change back, Ctrl+Y
// makes the last change undone again, each on the bar the change was made on
// with the screen redrawn. The history itself is tune/edit_history.h.
#pragma once
#include <cstdint>

#include "tune/edit_history.h"

namespace editor {

constexpr uint8_t kCtrlY = 25;  // the PC's character codes of Ctrl with a letter
constexpr uint8_t kCtrlZ = 26;

// A command that may change the tune, kept as one step of the history.
template <typename Command>
void AsOneStep(tune::ChangeReach reach, Command command) {
  tune::BeginChange(reach);
  command();
  tune::EndChange();
}

// With nothing to undo (or redo) they beep, as refused keys do.
void UndoKey();
void RedoKey();

}  // namespace editor
