// What the editor keeps beside the bars: the entry mode and note length,
// which live for the whole run, and the last key of the editor loop.
#pragma once
#include <cstdint>

namespace editor {

enum EntryMode : uint8_t { kModeKey = 0, kModeSharp = 1, kModeNatural = 2, kModeFlat = 3 };

struct EditorState {
  uint8_t EntryMode = kModeKey;  // K, S, N or F; kept from one tune to the next
  uint8_t NoteLength = 0;        // extra columns a left or right click covers, 0 to 15
  uint8_t LastKey = 0;           // the last byte EditorCommand read (scan code for an extended key)
  bool HasLastKey = false;       // empty when the loop starts
};

extern EditorState gEditor;
void ResetEditorState();  // as at the start of a run

// Bar operations whose message the user dismisses hand that key to the loop.
inline void SetLastKey(uint8_t key) {
  gEditor.LastKey = key;
  gEditor.HasLastKey = true;
}

}  // namespace editor
