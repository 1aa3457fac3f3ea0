// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing Midiconv.set: any file reads into the record, the record writes
// back the bytes it read, and the note map's column bytes and transposing
// stay within the map.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "midi/midi_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  midi::MidiSettings s = midi::DecodeMidiSettings(data, size);
  const auto bytes = midi::EncodeMidiSettings(s);
  const size_t n = std::min(size, midi::kMidiSettingsSize);
  if (!std::equal(data, data + n, bytes.begin())) std::abort();
  if (!std::all_of(bytes.begin() + n, bytes.end(), [](uint8_t b) { return b == 0; })) std::abort();
  const uint8_t columnBytes = midi::ColumnBytesForNoteMap(s.NoteMap);
  if (columnBytes > 15) std::abort();
  const bool empty =
      std::all_of(s.NoteMap.begin(), s.NoteMap.end(), [](uint8_t v) { return v == 0; });
  if ((columnBytes == 0) != empty) std::abort();
  auto down = s.NoteMap;
  midi::TransposeDown(down);
  midi::TransposeUp(down);
  for (int e = 1; e < midi::kNoteMapEntries; ++e)
    if (down[e] != s.NoteMap[e]) std::abort();
  return 0;
}
