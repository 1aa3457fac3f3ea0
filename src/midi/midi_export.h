// A music file as a Standard MIDI File (format 1), so that a tune can be
// heard, checked and shared in any MIDI tool: one bar of the tune is one 4/4
// bar of the MIDI file, each column lasting its bar's clock ticks through a
// tempo map; the organ's notes on channel 1, its controls on channel 10.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/derived.h"
#include "tune/tune_header.h"

namespace midi {

constexpr uint16_t kExportTicksPerQuarter = 96;
constexpr int kExportColumnsPerQuarter = 12;  // 48 columns make a 4/4 bar
constexpr int kExportTicksPerColumn = kExportTicksPerQuarter / kExportColumnsPerQuarter;
constexpr uint8_t kExportNotesChannel = 0;     // channel 1
constexpr uint8_t kExportControlsChannel = 9;  // channel 10
// Control 1 (the first used control, as the editor numbers them) is note 36,
// control 2 note 37, and so on.
constexpr int kFirstControlNote = 36;
constexpr uint8_t kExportVelocity = 100;
constexpr uint8_t kChurchOrganProgram = 19;  // General MIDI program 20, as the virtual organ

struct ExportedTune {
  std::vector<uint8_t> Bytes;  // the whole MIDI file
  int Tracks = 0;
  long long Notes = 0;        // notes begun on channel 1
  long long Controls = 0;     // controls switched on, as notes on channel 10
  long long TotalMicros = 0;  // the play time
  int PositionsLeftOut = 0;   // used notes below MIDI note 0, never written
  int SlowBars = 0;           // bars slower than a tempo event holds, written at its slowest
};

// The tempo of a bar: microseconds a quarter note (12 columns of `ticks`
// clock ticks of `tickMs`), before it is kept within a tempo event.
long long QuarterMicros(uint8_t ticks, int tickMs);

// The MIDI file of `barCount` bars laid out as the bar store and the music
// file hold them (48 columns of the organ's B bytes each), with the clock
// ticks of the header (a 0 is taken as 1) at `tickMs` milliseconds a tick.
// Only the used positions of the organ are written, as the organ plays them.
ExportedTune ExportTune(const tune::TuneHeader& header, const uint8_t* bars, int barCount,
                        const config::DerivedConfig& organ, int tickMs);

// A play time in minutes, seconds and tenths: "1:05.3".
std::string PlayTimeText(long long micros);

// tunewerk --export-midi TUNE [OUT.mid]: the words after the command;
// returns the exit code (0 written, 1 a file that cannot be read or
// written, 2 a command line that cannot be used).
int ExportMidiCommand(const std::vector<std::string>& args);

}  // namespace midi
