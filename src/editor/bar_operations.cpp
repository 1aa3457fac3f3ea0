// Bar operations (not built yet).
#include "editor/bar_operations.h"

namespace editor {

void CopyBars() {}
void TransposeAll() {}
void BulkSetControls() {}

}  // namespace editor
