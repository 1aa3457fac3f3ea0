// The editor loop (not built yet).
#include "editor/editor_loop.h"

namespace editor {

void EditTune() {}

}  // namespace editor
