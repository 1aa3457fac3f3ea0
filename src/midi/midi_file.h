// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI file on disk: its bytes, read whole, with the DOS result code of
// a failed open left for the next check.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace midi {

// Reads the named file of the working folder; false (the code pending) when
// it cannot be read.
bool ReadFileBytes(std::string_view fileName, std::vector<uint8_t>& bytes);

// The file base name + ".mid".
bool OpenMidiFile(std::string_view baseName, std::vector<uint8_t>& bytes);

}  // namespace midi
