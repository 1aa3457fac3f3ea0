// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's run-long state.
#include "editor/editor_state.h"

namespace editor {

EditorState gEditor;
PointerState gPointer;

void ResetEditorState() {
  gEditor = EditorState{};
  gPointer = PointerState{};
}

}  // namespace editor
