// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI settings record, its layout and the note map computations.
#include "midi/midi_settings.h"

#include <algorithm>

namespace midi {

MidiSettings gMidiSettings;

void ResetMidiSettings() {
  gMidiSettings = MidiSettings{};
}

namespace {

constexpr size_t kColumnBytesAt = 0;
constexpr size_t kReservedAt = 1;
constexpr size_t kNoteMapAt = 2;
constexpr size_t kReserved2At = 122;
constexpr size_t kRoutingAt = 128;

}  // namespace

int NoteMapEntryOf(int midiNote) {
  if (midiNote < kLowestMappedNote || midiNote > 127) return 0;
  return 128 - midiNote;
}

std::array<uint8_t, kMidiSettingsSize> EncodeMidiSettings(const MidiSettings& s) {
  std::array<uint8_t, kMidiSettingsSize> b{};
  b[kColumnBytesAt] = s.MidiColumnBytes;
  b[kReservedAt] = s.Reserved;
  std::copy(s.NoteMap.begin(), s.NoteMap.end(), &b[kNoteMapAt]);
  std::copy(s.Reserved2.begin(), s.Reserved2.end(), &b[kReserved2At]);
  std::copy(s.RoutingTable.begin(), s.RoutingTable.end(), &b[kRoutingAt]);
  return b;
}

MidiSettings DecodeMidiSettings(const uint8_t* bytes, size_t count) {
  std::array<uint8_t, kMidiSettingsSize> b{};
  std::copy_n(bytes, std::min(count, kMidiSettingsSize), b.begin());
  MidiSettings s;
  s.MidiColumnBytes = b[kColumnBytesAt];
  s.Reserved = b[kReservedAt];
  std::copy_n(&b[kNoteMapAt], s.NoteMap.size(), s.NoteMap.begin());
  std::copy_n(&b[kReserved2At], s.Reserved2.size(), s.Reserved2.begin());
  std::copy_n(&b[kRoutingAt], s.RoutingTable.size(), s.RoutingTable.begin());
  return s;
}

MidiSettings SettingsForNotes(const std::vector<int>& midiNotes) {
  MidiSettings s;
  s.Reserved = kDefaultReserved;
  if (midiNotes.empty()) return s;
  const int top = *std::max_element(midiNotes.begin(), midiNotes.end());
  // Screen position 1 is the top note, one position lower a semitone.
  for (const int m : midiNotes)
    if (const int entry = NoteMapEntryOf(m); entry > 0)
      s.NoteMap[entry - 1] = static_cast<uint8_t>(top - m + 1);
  s.MidiColumnBytes = ColumnBytesForNoteMap(s.NoteMap);
  return s;
}

uint8_t ColumnBytesForNoteMap(const std::array<uint8_t, kNoteMapEntries>& noteMap) {
  int first = -1, last = -1;
  for (int e = 0; e < kNoteMapEntries; ++e) {
    if (noteMap[e] == 0) continue;
    if (first < 0) first = e;
    last = e;
  }
  if (first < 0) return 0;
  const int span = last - first + 1;
  return static_cast<uint8_t>(span / 8 + (span % 8 > 0 ? 1 : 0));
}

void TransposeDown(std::array<uint8_t, kNoteMapEntries>& noteMap) {
  for (int e = 0; e + 1 < kNoteMapEntries; ++e) noteMap[e] = noteMap[e + 1];
  noteMap[kNoteMapEntries - 1] = 0;
}

void TransposeUp(std::array<uint8_t, kNoteMapEntries>& noteMap) {
  for (int e = kNoteMapEntries - 1; e > 0; --e) noteMap[e] = noteMap[e - 1];
  noteMap[0] = 0;
}

}  // namespace midi
