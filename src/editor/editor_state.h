// SPDX-License-Identifier: GPL-2.0-or-later
// What the editor keeps beside the bars: the entry mode and note length,
// which live for the whole run, and the pointer and last key of the editor loop.
#pragma once
#include <cstdint>

namespace editor {

enum EntryMode : uint8_t { kModeKey = 0, kModeSharp = 1, kModeNatural = 2, kModeFlat = 3 };

struct EditorState {
  uint8_t EntryMode = kModeKey;  // K, S, N or F; kept from one tune to the next
  uint8_t NoteLength = 0;        // extra columns a left or right click covers, 0 to 15
  uint8_t LastKey = 0;           // the last byte EditorCommand read (scan code for an extended key)
  bool HasLastKey = false;       // empty when the loop starts
  bool LastKeyExtended = false;  // LastKey is a scan code: scan code 27 is not Esc
};

// The pointer as the editor loop last snapped it.
struct PointerState {
  int X = 0;             // over the grid: the left edge of the column under the pointer
  int Y = 0;             // over the grid: the top of the cursor image for the step
  uint16_t Buttons = 0;  // 1 left, 2 right, 4 middle
  int Step = -1;         // the staff step under the pointer, -1 over the top strip
};

extern EditorState gEditor;
extern PointerState gPointer;
void ResetEditorState();  // as at the start of a run

// Bar operations whose message the user dismisses hand that key to the loop.
inline void SetLastKey(uint8_t key) {
  gEditor.LastKey = key;
  gEditor.HasLastKey = true;
  gEditor.LastKeyExtended = false;
}

// True when the last key ends the editor loop.
inline bool LastKeyIsEsc() {
  return gEditor.HasLastKey && !gEditor.LastKeyExtended && gEditor.LastKey == 27;
}

}  // namespace editor
