// The editor's run-long state.
#include "editor/editor_state.h"

namespace editor {

EditorState gEditor;

void ResetEditorState() { gEditor = EditorState{}; }

}  // namespace editor
