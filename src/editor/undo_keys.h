// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo in the editor: Ctrl+Z turns the last change back, Ctrl+Y (or
// Ctrl+Shift+Z) makes the last change undone again, each showing the first
// bar the change changed with the screen redrawn, and saying on the bottom
// line what it did. The history itself is tune/edit_history.h.
#pragma once
#include <cstdint>
#include <string>

#include "tune/edit_history.h"

namespace editor {

constexpr uint8_t kCtrlY = 25;  // the PC's character codes of Ctrl with a letter
constexpr uint8_t kCtrlZ = 26;

// A command that may change the tune, kept as one step of the history that
// the undo line calls `what` ("notes", "copy").
template <typename Command>
void AsOneStep(tune::ChangeReach reach, const char* what, Command command) {
  tune::BeginChange(reach);
  tune::NameChange(what);
  command();
  tune::EndChange();
}

// With nothing to undo (or redo) they beep, as refused keys do, and say so.
void UndoKey();
void RedoKey();

// The bottom line's word on a step undone (or redone): what, where, and how
// many steps are left ("Undone: transpose -8, bars 1 to 16; 14 more to undo").
std::string UndoLine(const tune::EditStep& step, bool undone, size_t left);

}  // namespace editor
