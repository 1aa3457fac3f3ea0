// SPDX-License-Identifier: GPL-2.0-or-later
// What the conversion tests share: a note map of three notes and the
// columns of a one-byte music file as runs.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "midi/midi_settings.h"

namespace testsupport {

// MIDI notes 60, 62 and 64 become column positions 0, 1 and 2, one column byte.
inline midi::MidiSettings SmallMap() {
  midi::MidiSettings s;
  s.MidiColumnBytes = 1;
  s.NoteMap[midi::NoteMapEntryOf(60) - 1] = 1;
  s.NoteMap[midi::NoteMapEntryOf(62) - 1] = 2;
  s.NoteMap[midi::NoteMapEntryOf(64) - 1] = 3;
  return s;
}

// The one-byte columns as runs: (count, column byte), in order.
using Runs = std::vector<std::pair<int, int>>;
inline Runs RunsOf(const std::vector<uint8_t>& columns) {
  Runs runs;
  for (uint8_t c : columns) {
    if (!runs.empty() && runs.back().second == c)
      ++runs.back().first;
    else
      runs.emplace_back(1, c);
  }
  return runs;
}

}  // namespace testsupport
