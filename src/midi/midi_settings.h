// SPDX-License-Identifier: GPL-2.0-or-later
// The settings of the MIDI conversion and of the import from another organ:
// one 249-byte record that is, byte for byte, the whole of Midiconv.set.
#pragma once
#include <array>
#include <vector>
#include <cstddef>
#include <cstdint>

namespace midi {

constexpr size_t kMidiSettingsSize = 249;
constexpr int kNoteMapEntries = 120;  // entry e (1 to 120) is MIDI note 128 - e
constexpr int kRoutingEntries = 121;  // entry i (0 to 120): the other organ's position i
constexpr int kLowestMappedNote = 8;  // MIDI notes 0 to 7 have no entry
constexpr uint8_t kDefaultColumnBytes = 7;
constexpr uint8_t kDefaultReserved = 56;
constexpr const char* kSettingsFileName = "Midiconv.set";

struct MidiSettings {
  uint8_t MidiColumnBytes = 0;                          // offset 0
  uint8_t Reserved = 0;                                 // offset 1
  std::array<uint8_t, kNoteMapEntries> NoteMap{};       // offset 2: NoteMap[e - 1] is entry e
  std::array<uint8_t, 6> Reserved2{};                   // offset 122
  std::array<uint8_t, kRoutingEntries> RoutingTable{};  // offset 128
};

extern MidiSettings gMidiSettings;
void ResetMidiSettings();  // all zero, as before the first load

// The note map entry of a MIDI note (1 to 120), 0 for notes 0 to 7.
int NoteMapEntryOf(int midiNote);

// The record in its file layout, and back from the bytes there are: a short
// file fills only the front, bytes past 249 are not looked at.
std::array<uint8_t, kMidiSettingsSize> EncodeMidiSettings(const MidiSettings& settings);
MidiSettings DecodeMidiSettings(const uint8_t* bytes, size_t count);

// Fills gMidiSettings from Midiconv.set, or with the defaults (7 column bytes,
// reserved byte 56, the rest 0) when it cannot be opened; nothing is reported.
void LoadMidiSettings();
// Writes gMidiSettings to Midiconv.set; a failure is not reported.
void SaveMidiSettings();

// The column bytes for the span of non-zero entries, from the first to the
// last; 0 when every entry is 0.
uint8_t ColumnBytesForNoteMap(const std::array<uint8_t, kNoteMapEntries>& noteMap);

// The settings of an organ whose notes are these MIDI notes at the key-frame
// positions the pitch rule gives them (middle C at 60): each note mapped onto
// the organ note of its pitch, the column bytes worked out as the note map
// screen does, the reserved byte's default.
MidiSettings SettingsForNotes(const std::vector<int>& midiNotes);

// Each MIDI note takes the value of the note a semitone below (down, F4) or
// above (up, F5); the value pushed off the end is lost, a 0 comes in.
void TransposeDown(std::array<uint8_t, kNoteMapEntries>& noteMap);
void TransposeUp(std::array<uint8_t, kNoteMapEntries>& noteMap);

}  // namespace midi
