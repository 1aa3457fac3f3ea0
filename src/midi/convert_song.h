// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion of a song that has been read into the columns of a music
// file: MIDI notes through the note map onto column positions, MIDI ticks
// into columns of 48 a bar. A pure computation; the screens and the command
// write what it gives.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "config/derived.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"
#include "tune/tune_header.h"

namespace midi {

constexpr int kColumnsPerBar = 48;
constexpr int kMaxColumnBytes = 15;
// A conversion stops at this many bars: far more than a tune holds, and a
// bound on what a corrupt file can make the program write.
constexpr int64_t kMaxConvertedBars = 32767;
constexpr size_t kNoOffset = std::numeric_limits<size_t>::max();

// What the organ loses of a song, and what the arranging options changed;
// every count is of note-ons.
struct ConversionCounts {
  int64_t Notes = 0;         // note-ons of the file (velocity above 0)
  int64_t OutsideMap = 0;    // that the note map converts to no column position
  int64_t DrumsOnNotes = 0;  // of channel 10 that became organ notes (not controls)
  int64_t Merged = 0;        // repeated notes whose stroke joined the hole before
  int64_t Restruck = 0;      // repeated notes that --restrike kept apart
  int64_t Folded = 0;        // moved by octaves onto a note of the organ
};

// The state of one conversion, as NoteEvent and AdvanceTime work on it.
struct Conversion {
  const MidiSettings* Settings = nullptr;
  int64_t Spreader = 48;
  int64_t TicksPerBar = 0;
  int64_t HalfBar = 0;
  int64_t TicksTotal = 0;    // MIDI ticks consumed
  int64_t ColumnsTotal = 0;  // music columns written, the leader not counted
  int64_t ColumnLimit = 0;   // music columns that may be written
  bool TooLong = false;
  std::array<uint8_t, kMaxColumnBytes> Column{};  // the notes that sound now
  bool Converted = false;                         // a note event reached an organ note
  int64_t NoteEvents = 0;
  size_t ColumnBytes = 0;  // bytes a column in the file
  std::vector<uint8_t>* Out = nullptr;
  int64_t MusicStart = 0;  // columns of Out before the music (the leader)
  // Arranging for the organ (all off: the one bit a place as it always was).
  bool Restrike = false;                            // a repeated note keeps its new stroke
  int RestrikeGap = 1;                              // columns of card between the two holes
  const std::array<uint8_t, 128>* Folds = nullptr;  // by MIDI note: its octave's map value
  int NoteSpan = config::kColumnPositions;          // positions below it are notes
  // By position: 1 + the tick at which a repeat was last seen.
  std::array<int64_t, config::kColumnPositions> RepeatTick{};
  ConversionCounts Counts;
};

// A note on (velocity above 0) or off through the note map into the column;
// channel 9 (MIDI's channel 10) is the drums.
void NoteEvent(Conversion& c, uint8_t note, uint8_t velocity, uint8_t channel = 0);
// The columns that the new ticks total reaches, each a copy of the column.
void AdvanceTime(Conversion& c, uint64_t ticks);
// The song's notes in order, the time before each one advanced first;
// returns the converted flag.
bool ReadEvents(const MidiSong& song, Conversion& c);

// The columns of card that the book's least gap between two holes of one
// track takes at a bar's clock ticks, at least 1. The caller that knows the
// book hands it in; without one a repeated note's hole ends one column early.
using GapColumns = int (*)(int clockTicks);

struct ConversionSetup {
  const MidiSettings* Settings = nullptr;
  int Spreader = 48;  // columns a MIDI bar
  int Leader = 0;     // blank columns before the music
  int64_t MaxBars = kMaxConvertedBars;
  bool Restrike = false;  // end a repeated note's earlier hole early
  int RestrikeGap = 1;    // by this many columns, at least 1
  // Where the note map leaves a MIDI note off the organ's notes, the map value
  // it takes instead (0: none); drums are never folded.
  const std::array<uint8_t, 128>* Folds = nullptr;
  int NoteSpan = config::kColumnPositions;  // the organ's note positions, for the drum count
};

struct ConversionResult {
  // Set when the conversion cannot be made; Offset is kNoOffset when the cause
  // is not at a byte of the file.
  std::string Cause;
  size_t Offset = kNoOffset;
  bool Converted = false;
  int64_t TicksPerBar = 0;
  int64_t TicksTotal = 0;
  int64_t ColumnsTotal = 0;
  int64_t NoteEvents = 0;
  ConversionCounts Counts;
  size_t ColumnBytes = 0;
  std::vector<uint8_t> Columns;  // leader, music and fill, after the header
};

// The ticks of one bar of the song: 4 quarter notes x numerator / denominator
// at the header's division. 0 or less when no conversion can divide by it.
int64_t TicksPerBarOf(const MidiSong& song);
// True when the song's bar has ticks to convert by; otherwise the cause and
// the byte of the file it lies at (the time signature, or the division).
bool BarCanBeConverted(const MidiSong& song, std::string& cause, size_t& offset);

// The music's length in bars to the nearest bar, a half bar counting up.
int64_t SummaryBars(int64_t columnsTotal);

// The tune header of a converted song: title, configuration name, clock
// ticks, key index and bar divisions (the other fields kept).
void SetHeaderForSong(const MidiSong& song, tune::TuneHeader& header);

// Converts the song. True when it converted; otherwise the cause is set, or
// it is empty when no note reached an organ note.
bool ConvertSong(const MidiSong& song, const ConversionSetup& setup, ConversionResult& result);

}  // namespace midi
