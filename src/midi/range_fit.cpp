// SPDX-License-Identifier: GPL-2.0-or-later
// The transposition that fits a MIDI file to the organ.
#include "midi/range_fit.h"

namespace midi {

namespace {

using config::kColumnPositions;

// A note map value that lands on one of the organ's notes; the controls
// follow the notes in the column and never count as a fit.
bool OnANote(const config::DerivedConfig& organ, int value) {
  if (value < 1 || value > kColumnPositions) return false;  // 0: not converted
  const int position = value - 1;
  if (position >= organ.NoteSpan) return false;
  return (organ.UsedPositionMask[position / 8] >> (position % 8)) & 1;
}

}  // namespace

std::array<uint8_t, kNoteMapEntries> ShiftedNoteMap(std::array<uint8_t, kNoteMapEntries> noteMap,
                                                    int shift) {
  for (int i = 0; i < shift; ++i) TransposeUp(noteMap);
  for (int i = 0; i > shift; --i) TransposeDown(noteMap);
  return noteMap;
}

RangeFit FitRange(const MidiSong& song, const std::array<uint8_t, kNoteMapEntries>& noteMap,
                  const config::DerivedConfig& organ) {
  std::array<long long, 128> count{};
  RangeFit best;
  for (const MidiNote& note : song.Notes) {
    // Drums are no pitches: where they lie says nothing of the tune's range.
    if (note.Velocity == 0 || note.Note > 127 || note.Channel == kPlaceChannel) continue;
    if (note.Channel == kDrumChannel) {
      ++best.Drums;
      continue;
    }
    ++count[note.Note];
    ++best.Notes;
  }
  best.NotesOn = -1;
  // Tried from the smallest shift outwards, upward first: a later shift wins
  // only with more notes.
  for (int size = 0; size <= kFitSemitones; ++size) {
    for (int shift : {size, -size}) {
      const auto map = ShiftedNoteMap(noteMap, shift);
      long long on = 0;
      for (int m = 0; m < 128; ++m) {
        const int entry = NoteMapEntryOf(m);
        if (count[m] != 0 && entry != 0 && OnANote(organ, map[entry - 1])) on += count[m];
      }
      if (on > best.NotesOn) {
        best.NotesOn = on;
        best.Shift = shift;
      }
      if (size == 0) break;
    }
  }
  return best;
}

namespace {

// A note map value that the column has, but not on one of the organ's notes
// nor its controls: a note the organ lacks.
bool OffTheOrgan(const config::DerivedConfig& organ, int value) {
  if (value < 1 || value > kColumnPositions) return true;
  return value - 1 < organ.NoteSpan && !OnANote(organ, value);
}

}  // namespace

std::array<uint8_t, 128> OctaveFolds(const std::array<uint8_t, kNoteMapEntries>& noteMap,
                                     const config::DerivedConfig& organ) {
  auto valueOf = [&](int m) {
    const int entry = NoteMapEntryOf(m);
    return entry == 0 ? 0 : int{noteMap[entry - 1]};
  };
  std::array<uint8_t, 128> folds{};
  for (int m = 0; m < 128; ++m) {
    if (!OffTheOrgan(organ, valueOf(m))) continue;
    // The nearest octave first, and of two as near the upper one.
    for (int octaves = 1; octaves <= 10 && folds[m] == 0; ++octaves) {
      for (int other : {m + 12 * octaves, m - 12 * octaves}) {
        if (other < 0 || other > 127 || !OnANote(organ, valueOf(other))) continue;
        folds[m] = static_cast<uint8_t>(valueOf(other));
        break;
      }
    }
  }
  return folds;
}

}  // namespace midi
