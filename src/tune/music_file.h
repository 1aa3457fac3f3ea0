// SPDX-License-Identifier: GPL-2.0-or-later
// The music file, tune name + ".exp": the 385-byte tune header, then bars
// 1, 2, ... n as the bar store holds them (48 columns of B bytes each). The
// file records neither B nor n: n = (size - 385) / (48 x B).
#pragma once

namespace tune {

// Reads the file of the tune name into the tune header and bars 1, 2, ... of
// the bar store (up to the bar capacity; bars beyond it are passed over). A
// file error is shown by CheckIo and ends the reading: a short header leaves
// the header as it was, and a bar the file ends inside is not stored. False
// when a file of the name is there but could not be read (not even its
// header): the tune must not be edited, nor saved over that file. A name with
// no file gives true, an empty tune that a save creates.
bool LoadTune();

// Asks for the title and whether to save, then writes bars 1 to LastUsedBar.
// Sets the saved bar count: the bars to write, 0 for an empty tune (nothing
// asked) or when the user answers N (no file touched). A save stopped by an
// error is shown by CheckIo and leaves the file that was there unchanged.
void SaveTune();

}  // namespace tune
