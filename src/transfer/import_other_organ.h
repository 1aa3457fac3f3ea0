// SPDX-License-Identifier: GPL-2.0-or-later
// Import of music written for another organ configuration (main menu O): the
// other organ's configuration from drive A, the routing list, and the other
// organ's music file rewritten for this organ.
#pragma once

namespace transfer {

// Main menu O: runs on the text screen and goes back to the graphics mode
// that was current.
void ImportFromOtherOrgan();

// Reads the other organ's used key map from "A:Tunewerk.Con" into
// gOtherKeyMap; false (after a message and a key) when it cannot be opened or
// used, or when drive A is the working folder.
bool ReadOtherConfiguration();

// Asks for the music file's name, reads it from drive A and writes it for
// this organ into the working folder, at the head of the music file list.
void ConvertOtherMusic();

}  // namespace transfer
