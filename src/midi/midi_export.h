// SPDX-License-Identifier: GPL-2.0-or-later
// A music file as a Standard MIDI File (format 1), so that a tune can be
// heard, checked and shared in any MIDI tool: one bar of the tune is one 4/4
// bar of the MIDI file, each column lasting its bar's clock ticks through a
// tempo map; in it the messages that MIDI out sends when it plays the tune:
// the voice's program and the notes on the profile's channel (1 by default)
// at their pitches (key-frame position 41 middle C), each register's program
// on a channel of its own with the notes it layers, each drum's note on
// channel 10 for its length, and a control with a `midi` key as that says.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "tune/tune_header.h"

namespace midi {

constexpr uint16_t kExportTicksPerQuarter = 96;
constexpr int kExportColumnsPerQuarter = 12;  // 48 columns make a 4/4 bar
constexpr int kExportTicksPerColumn = kExportTicksPerQuarter / kExportColumnsPerQuarter;
constexpr uint8_t kExportVelocity = 100;  // of the notes

struct ExportedTune {
  std::vector<uint8_t> Bytes;  // the whole MIDI file
  int Tracks = 0;
  long long Notes = 0;        // notes begun on the notes' and the registers' channels
  long long Controls = 0;     // controls switched on, whatever they sound
  long long TotalMicros = 0;  // the play time
  int PositionsLeftOut = 0;   // used notes outside MIDI notes 0 to 127, never written
  int SlowBars = 0;           // bars slower than a tempo event holds, written at its slowest
};

// The tempo of a bar: microseconds a quarter note (12 columns of `ticks`
// clock ticks of `tickMs`), before it is kept within a tempo event.
long long QuarterMicros(uint8_t ticks, int tickMs);

// The MIDI file of `barCount` bars laid out as the bar store and the music
// file hold them (48 columns of the organ's B bytes each), with the clock
// ticks of the header (a 0 is taken as 1) at `tickMs` milliseconds a tick.
// Only the used positions of the organ are written, as the organ plays them;
// pitches, channels and the controls' messages as the profile says. The
// tracks: the tempo map, the notes (with the programs), and the controls'
// own messages (drums, `midi` keys), left out when no control sends any.
ExportedTune ExportTune(const tune::TuneHeader& header, const uint8_t* bars, int barCount,
                        const config::DerivedConfig& organ, int tickMs,
                        const config::OrganProfile& profile = config::DefaultProfile());

// A play time in minutes, seconds and tenths: "1:05.3".
std::string PlayTimeText(long long micros);

// tunewerk --export-midi TUNE [OUT.mid]: the words after the command;
// returns the exit code (0 written, 1 a file that cannot be read or
// written, 2 a command line that cannot be used).
int ExportMidiCommand(const std::vector<std::string>& args);

}  // namespace midi
