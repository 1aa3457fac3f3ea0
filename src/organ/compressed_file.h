// Compressed tune files (tune name + ".asc"): column records with runs of
// equal columns folded, written after a save and played from the file.
#pragma once
#include <cstdint>

namespace organ {

void SaveCompressed();
// Plays the file of the tune name; returns the key that ended the play
// (27 Esc, 'S', or 0 for none).
uint8_t PlayTuneFile(bool groupFlag);

}  // namespace organ
