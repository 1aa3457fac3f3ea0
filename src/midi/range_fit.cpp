// The transposition that fits a MIDI file to the organ.
#include "midi/range_fit.h"

namespace midi {

namespace {

constexpr int kColumnPositions = 120;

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
    if (note.Velocity == 0 || note.Note > 127) continue;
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

}  // namespace midi
