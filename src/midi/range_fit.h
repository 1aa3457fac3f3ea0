// SPDX-License-Identifier: GPL-2.0-or-later
// Fitting a MIDI file to the organ's range: the transposition of the note
// map, within an octave either way, that brings the most notes of the file
// onto notes the organ has (a note that lands on a control does not fit),
// and the octave each note off the organ folds onto.
#pragma once
#include <array>
#include <cstdint>

#include "config/derived.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"

namespace midi {

constexpr int kFitSemitones = 12;

struct RangeFit {
  int Shift = 0;          // semitones: above 0 the music sounds higher, below 0 lower
  long long NotesOn = 0;  // notes that the shifted map brings onto the organ's notes
  long long Notes = 0;    // pitched notes of the file (note-ons)
  long long Drums = 0;    // note-ons of channel 10, which never count
};

// The note map shifted as F5 (up) or F4 (down) would shift it, once a semitone.
std::array<uint8_t, kNoteMapEntries> ShiftedNoteMap(std::array<uint8_t, kNoteMapEntries> noteMap,
                                                    int shift);

// The shift from -12 to 12 that brings the most of the song's pitched notes
// (those of every channel but 10, the drums) through
// the note map onto notes of the organ (not its controls); among equal ones the
// smallest, and of two as small the upward one.
RangeFit FitRange(const MidiSong& song, const std::array<uint8_t, kNoteMapEntries>& noteMap,
                  const config::DerivedConfig& organ);

// For every MIDI note that the note map leaves off the organ (no value, or a
// note place the organ lacks; a control is the organ's), the map value of the
// nearest note an octave or octaves away that lands on one of its notes, of
// two as near the higher; 0 for the others and where no octave lands.
std::array<uint8_t, 128> OctaveFolds(const std::array<uint8_t, kNoteMapEntries>& noteMap,
                                     const config::DerivedConfig& organ);

}  // namespace midi
