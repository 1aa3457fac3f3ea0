// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's key commands: one key read and carried out, the column
// numbers of the column under the pointer, tidying the work bar's columns.
#pragma once

namespace editor {

// Reads one key (a letter upper-cased; 0 and a scan code for keys without a
// character), makes it the last key and carries out its command.
void EditorCommand();
// Writes the place in the octave (0 to 11) of every set position of the
// work-bar column at pixel x, one row each, then waits for a key.
void ShowColumnNumbers(int x);
// Evens out notes that start or stop one column apart, then redraws.
void TidyColumns();
void FlushKeys();  // takes the keys that are waiting

}  // namespace editor
