// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing the MIDI reader and the conversion of what it reads: any bytes are
// either refused with a cause and an offset inside the file, or give a song
// whose conversion writes whole bars, and restriking it only ends holes early.
#include <cstdint>
#include <cstdlib>

#include "midi/convert_song.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"

namespace {

// Every MIDI note from 8 up goes somewhere, values 121 to 127 among them.
midi::MidiSettings FullMap() {
  midi::MidiSettings s;
  s.MidiColumnBytes = 15;
  for (int e = 0; e < midi::kNoteMapEntries; ++e) s.NoteMap[e] = static_cast<uint8_t>(e + 8);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const midi::MidiSettings settings = FullMap();
  midi::MidiSong song;
  midi::MidiReadError error;
  if (!midi::ReadMidi(data, size, song, error)) {
    if (error.Cause.empty() || error.Offset > size) std::abort();
    return 0;
  }
  // What was passed over after the declared tracks lies inside the file.
  if (song.ChunkBytesAfter + song.BytesAfter > size) std::abort();
  if (song.Tracks > song.DeclaredTracks) std::abort();
  for (size_t i = 1; song.Format != 2 && i < song.Notes.size(); ++i)
    if (song.Notes[i].Tick < song.Notes[i - 1].Tick) std::abort();
  // A small bound on the bars keeps each run quick; the first byte picks the
  // Spreader and the Leader.
  const int spreader = size > 0 ? 1 + data[0] % 96 : 48;
  const int leader = size > 1 ? data[1] % 49 : 0;
  midi::ConversionResult result;
  const bool converted = midi::ConvertSong(song, {&settings, spreader, leader, 64}, result);
  if (converted) {
    if (result.Columns.size() % (48 * result.ColumnBytes) != 0) std::abort();
    if (result.Columns.size() > 64u * 48 * 15) std::abort();
  } else if (!result.Columns.empty()) {
    std::abort();
  }
  // Restriking only ends holes early: the same columns, no bit that the plain
  // conversion lacks, the leader blank. The third byte picks the gap.
  midi::ConversionSetup restrike{&settings, spreader, leader, 64};
  restrike.Restrike = true;
  restrike.RestrikeGap = size > 2 ? data[2] % 50 : 1;
  midi::ConversionResult restruck;
  if (midi::ConvertSong(song, restrike, restruck) != converted) std::abort();
  if (restruck.Columns.size() != result.Columns.size()) std::abort();
  for (size_t i = 0; i < restruck.Columns.size(); ++i)
    if ((restruck.Columns[i] & ~result.Columns[i]) != 0) std::abort();
  const size_t leaderBytes = static_cast<size_t>(leader) * result.ColumnBytes;
  for (size_t i = 0; i < leaderBytes && i < restruck.Columns.size(); ++i)
    if (restruck.Columns[i] != 0) std::abort();
  return 0;
}
