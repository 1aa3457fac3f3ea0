// Commands on many bars at once: copy a run of bars, transpose the whole
// tune, give a run of bars the current bar's controls.
#pragma once

namespace editor {

void CopyBars();         // editor key C
void TransposeAll();     // editor key M
void BulkSetControls();  // editor key R

}  // namespace editor
