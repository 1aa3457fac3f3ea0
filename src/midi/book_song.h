// SPDX-License-Identifier: GPL-2.0-or-later
// An APrint book as a song for the MIDI conversion: each hole a note-on at
// its time and a note-off at its end, in ticks of a quarter note from the
// book's tempo annotations; note tracks by their pitch (through the note
// map), drum and register tracks straight onto the organ control that takes
// them. Pure functions of the book and the organ.
#pragma once
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "exchange/scale_record.h"
#include "midi/midi_reader.h"
#include "tune/tune_header.h"

namespace midi {

// Ticks a quarter note of a book's song: a column of a 48-column bar of 2, 3
// or 4 beats is a whole number of them, so a book written from a tune comes
// back on its columns.
constexpr uint16_t kBookTicksPerQuarter = 960;
// A quarter note of a book that gives no tempo: MIDI's own default.
constexpr long long kBookDefaultQuarterMicros = 500000;

// Where a book's drum and register tracks go on this organ.
struct ControlPlaces {
  std::vector<int> PlaceOfTrack;  // by track number: the column place + 1 (a map value), 0 none
  // One line for each control track that finds no control, with its holes.
  std::vector<std::string> Unplaced;
};

// Each drum track onto the drum control of its note, each register start
// onto the register (or, when its pipe stop is no register, the silent
// control) of its name, each reset onto a silent control of its name; a
// track that finds none then takes the first control of its role left, in
// track order.
ControlPlaces PlaceControls(const exchange::Book& book, const config::OrganProfile& profile,
                            const config::DerivedConfig& organ);

// The song of the book's holes: note tracks as notes of channel 1, placed
// control tracks as notes of kPlaceChannel, the rest left out; tempo and
// time signature from the first annotations, 4/4 and a quarter of
// kBookDefaultQuarterMicros without them.
MidiSong SongOfBook(const exchange::Book& book, const std::vector<int>& placeOfTrack);

// The clock ticks of each bar of the music file that the song becomes at
// spreader columns a bar after leader blank columns: the columns' time at
// the song's tempo in ticks of tickMs, 1 to tune::kMaxClockTicks (a leader
// takes the tempo of the start). The count of the first `bars` bars that had
// to be held within those bounds.
int SetClockTicksForSong(const MidiSong& song, int spreader, int leader, int tickMs, int bars,
                         tune::TuneHeader& header);

}  // namespace midi
