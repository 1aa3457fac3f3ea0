// Fitting a MIDI file to the organ's range: the transposition of the note
// map, within an octave either way, that brings the most notes of the file
// onto notes the organ has (a note that lands on a control does not fit).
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
  long long Notes = 0;    // notes of the file (note-ons)
};

// The note map shifted as F5 (up) or F4 (down) would shift it, once a semitone.
std::array<uint8_t, kNoteMapEntries> ShiftedNoteMap(std::array<uint8_t, kNoteMapEntries> noteMap,
                                                    int shift);

// The shift from -12 to 12 that brings the most of the song's notes through
// the note map onto notes of the organ (not its controls); among equal ones the
// smallest, and of two as small the upward one.
RangeFit FitRange(const MidiSong& song, const std::array<uint8_t, kNoteMapEntries>& noteMap,
                  const config::DerivedConfig& organ);

}  // namespace midi
