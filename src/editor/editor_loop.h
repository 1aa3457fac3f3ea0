// SPDX-License-Identifier: GPL-2.0-or-later
// The editor loop: the pointer over the grid with its cursor, clicks acting
// on release, and keys handed to the commands.
#pragma once

namespace editor {

// Runs until Esc; on return the work bar has been stored into the current bar.
void EditTune();
// Reads the mouse into the pointer state; over the grid x and y are snapped
// to the cell and the step is the staff step, over the top strip it is -1.
void SnapPointer();

}  // namespace editor
