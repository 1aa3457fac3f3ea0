// SPDX-License-Identifier: GPL-2.0-or-later
// Compressed tune files (tune name + ".asc"): column records with runs of
// equal columns folded, written after a save and played from the file.
#pragma once
#include <cstdint>
#include <string>

namespace organ {

// Offers to write the compressed file of bars 1 to the saved bar count,
// shows its size and offers a test play. A file that cannot be written
// whole leaves the file that was there.
void SaveCompressed();

// Plays the file of the tune name; returns the key that ended the play
// (27 Esc, 'S', or 0 for none).
uint8_t PlayTuneFile(bool groupFlag);

// A length in upper-case hexadecimal digits without leading zeros; nothing
// for 0.
std::string HexText(long long value);

}  // namespace organ
