// SPDX-License-Identifier: GPL-2.0-or-later
// Commands on many bars at once: copy a run of bars, transpose the whole
// tune, give a run of bars the current bar's controls. The editor stores the
// work bar into the current bar before each and loads it again afterwards.
// The work behind the dialogs, on answers already checked, is in
// tune/bar_edits.h.
#pragma once

namespace editor {

void CopyBars();         // editor key C
void TransposeAll();     // editor key M
void BulkSetControls();  // editor key R

}  // namespace editor
