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
