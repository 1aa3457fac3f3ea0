// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI conversion of the main menu's C: the note map, the file name,
// Spreader and Leader, what was found, the totals and the new music file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "midi/convert_song.h"

namespace midi {

// Kept for the whole run, never saved.
extern int16_t gSpreader;      // columns one MIDI bar takes, 1 to 800
extern uint8_t gLeader;        // blank columns before the music, 0 to 48
void ResetConversionValues();  // Spreader, Leader and the import name of a fresh run

constexpr int16_t kDefaultSpreader = 48;
constexpr int16_t kMaxSpreader = 800;
constexpr uint8_t kMaxLeader = 48;

// gap gives the columns that a restrike (F2 on the note map) leaves between
// two strokes of a note; without it one.
void ConvertMidi(GapColumns gap = nullptr);

// The measure as the screen shows it: "Measure is      4 / 4".
std::string MeasureText(uint8_t numerator, uint32_t denominator);
// Why a conversion failed, for a message: the cause and the byte of the file.
std::string FailureText(const std::string& cause, size_t offset);
// The summary line said when the conversion's column bytes are not the
// organ's, so the file would not read as this organ's tune; empty when equal.
std::string ColumnBytesWarning(size_t columnBytes, int organColumnBytes);
// The summary's lines of what the organ loses of the song, and what
// restriking and folding changed when they were asked for.
std::vector<std::string> CountLines(const ConversionCounts& counts, bool restrike, bool fold);

}  // namespace midi
