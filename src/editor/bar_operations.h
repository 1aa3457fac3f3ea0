// Commands on many bars at once: copy a run of bars, transpose the whole
// tune, give a run of bars the current bar's controls. The editor stores the
// work bar into the current bar before each and loads it again afterwards.
#pragma once

namespace editor {

void CopyBars();         // editor key C
void TransposeAll();     // editor key M
void BulkSetControls();  // editor key R

// The work behind the dialogs, on answers already checked.
// Bars first to last (1 to the bar capacity) onto the run that starts at
// destination and ends within the bar capacity; overlapping runs copy right.
void CopyBarRun(int first, int last, int destination);
// Moves the notes of every column of bars 1 to the bar capacity by n
// positions (n > 0 towards higher positions, that is lower notes), n from -8
// to 8. Notes pushed past either end of the note span are lost; the controls
// and the spare bits after them never change.
void TransposeNotes(int n);
// Gives every column of bars first to last (within the bar capacity) the
// control bits of the same column of the work bar; the notes stay.
void CopyControls(int first, int last);

}  // namespace editor
