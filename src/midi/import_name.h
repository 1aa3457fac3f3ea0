// SPDX-License-Identifier: GPL-2.0-or-later
// The file name typed in both import dialogs, kept for the whole run, and the
// new music file's place at the head of the music file list.
#pragma once
#include <string>
#include <vector>

namespace midi {

extern std::string gImportName;  // up to 20 characters as typed
void ResetImportName();

// The name field at a screen place: a name that is not 1 to 8 letters, digits
// or other name characters is refused with a hint and edited again. An empty
// name is let through (the file of that name then cannot be opened).
void EditImportName(int column, int row);

// Puts ImportName (upper-cased in place) + ".EXP" at the head of TEMPDIRE,
// once, replacing the list in one step; a list that cannot be read is left
// as it was.
void RegisterMusicFile();
// The same for the music files of several conversions in the order they were
// written, in one rewrite of the list: the list each RegisterMusicFile in
// turn would leave (the last name at the head), in the time of one.
void RegisterMusicFiles(const std::vector<std::string>& baseNames);

}  // namespace midi
