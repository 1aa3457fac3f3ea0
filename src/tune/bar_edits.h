// SPDX-License-Identifier: GPL-2.0-or-later
// The work on many bars at once behind the editor's copy, transpose and bulk
// set (editor/bar_operations.h), on answers already checked. The caller
// stores the work bar into the current bar before each and loads it again
// afterwards.
#pragma once
#include <cstdint>

namespace tune {

// Bars first to last (1 to the bar capacity) onto the run that starts at
// destination and ends within the bar capacity; overlapping runs copy right.
void CopyBarRun(int first, int last, int destination);
// Moves the notes of every column of bars 1 to the bar capacity by n
// positions (n > 0 towards higher positions, that is lower notes), n from -8
// to 8. Notes pushed past either end of the note span are lost; the controls
// and the spare bits after them never change.
void TransposeNotes(int n);
// The same on `count` bars laid out as the store holds them, from `bars` on:
// the undo history turns a transpose back with it.
void TransposeBarNotes(uint8_t* bars, int count, int n);
// Gives every column of bars first to last (within the bar capacity) the
// control bits of the same column of the work bar; the notes stay.
void CopyControls(int first, int last);

}  // namespace tune
