// SPDX-License-Identifier: GPL-2.0-or-later
// Counting the used key map and deriving the column layout and note tables.
//
// The key map comes from TUNEWERK.CON unchecked, so it may describe more column
// positions than a column holds (up to 144 notes and 48 controls), although the
// configuration grid never lets such a map be filed. Such an organ is laid out
// as far as column position 119 and cut there: the counts stay those of the key
// map (the grid's limits compare them), but the mask, B, N, the note span and the
// notation tables end at 120 positions, and notes or controls that fall past
// position 119 have no place in the column. Later code treats positions from 120
// on as not used, so nothing indexes past the 15 bytes of a column.
//
// An organ without any used note has no top note from which to lay out the
// column. It gets a note span of 0 and its controls take column positions from 0
// on, one each, so B = (used controls + 7) div 8 (at least 1, a stored bar never
// being empty) and N = (used controls + 7) div 8, which is 0 when nothing at all
// is used. The staff then has no step (P = 0), the control rows start after the
// empty step 0, and the top note's pitch class and letter are taken as F (0), so
// the step tables hold ordinary values that no staff row reaches.
#include "config/derived.h"

#include <algorithm>

#include "config/note_tables.h"
#include "config/organ_config.h"

namespace config {

static_assert(kColumnPositions == 8 * kColumnBytes);
static_assert(kNotePositions + kControlPositions == kKeyFramePositions);

DerivedConfig gDerived;

void ResetDerived() {
  gDerived = DerivedConfig{};
}

namespace {

bool MapHas(const std::array<uint8_t, 24>& map, int position) {
  return (map[position / 8] >> (position % 8)) & 1;
}

void MarkPosition(DerivedConfig& d, int column) {
  if (column < 0 || column >= kColumnPositions) return;  // no place in a column
  d.UsedPositionMask[column / 8] |= static_cast<uint8_t>(1u << (column % 8));
}

uint8_t StepHeightFor(int steps, uint8_t previous) {
  if (steps <= 43) return 10;
  if (steps <= 56) return 8;
  if (steps <= 75) return 6;
  if (steps <= 120) return 5;
  return previous;
}

}  // namespace

int NoteSpanOf(const DerivedConfig& d) {
  int top = d.TopUsedNote;
  if (top < 0 || top >= kNotePositions) return 0;
  int bottom = std::min<int>(d.BottomUsedNote, kNotePositions - 1);
  return std::max(0, bottom - top + 1);
}

void CountConfiguration(const std::array<uint8_t, 24>& usedKeyMap, DerivedConfig& d) {
  d.TopUsedNote = -1;
  d.BottomUsedNote = 0;
  d.UsedNotes = 0;
  d.UsedPositionMask.fill(0);

  // Column positions: the next note position's, and the last used note's. Before
  // the top used note no position takes a place; with no used note at all the
  // controls start at position 0.
  int noteCursor = 0;
  int lastNote = -1;
  for (int p = 0; p < kNotePositions; ++p) {
    if (MapHas(usedKeyMap, p)) {
      d.BottomUsedNote = static_cast<uint8_t>(p);
      ++d.UsedNotes;
      lastNote = noteCursor;
      MarkPosition(d, noteCursor);
      if (d.TopUsedNote == -1) d.TopUsedNote = static_cast<int16_t>(p);
    }
    if (d.TopUsedNote != -1) ++noteCursor;
  }

  d.FirstControlByte = kNoControl;
  d.FirstControlMask = 0;
  d.UsedControls = 0;
  int controlCursor = lastNote;
  for (int p = kNotePositions; p < kKeyFramePositions; ++p) {
    if (!MapHas(usedKeyMap, p)) continue;
    ++controlCursor;
    if (d.FirstControlByte == kNoControl && controlCursor < kColumnPositions) {
      d.FirstControlByte = static_cast<uint8_t>(controlCursor / 8);
      d.FirstControlMask = static_cast<uint8_t>(1u << (controlCursor % 8));
    }
    MarkPosition(d, controlCursor);
    ++d.UsedControls;
  }

  int columnBytes = controlCursor < 0 ? 1 : controlCursor / 8 + 1;
  d.ColumnBytes = static_cast<uint8_t>(std::min(columnBytes, kColumnBytes));
  int portBytes = (d.UsedNotes + d.UsedControls + 7) / 8;
  d.PortByteCount = static_cast<uint8_t>(std::min(portBytes, kColumnBytes));
}

void CountConfiguration() {
  CountConfiguration(gConfig.UsedKeyMap, gDerived);
}

void DeriveTables(DerivedConfig& d) {
  // Anything the counts say beyond what a column holds is cut here too, so that
  // a record filled by hand cannot lead past a table either.
  int span = std::min(NoteSpanOf(d), kColumnPositions);
  int top = span > 0 ? d.TopUsedNote : 0;
  int controls = std::min<int>(d.UsedControls, kControlPositions);
  d.NoteSpan = static_cast<uint8_t>(span);

  // 120 semitones hold at most 71 letters, so P stays within the 80 step entries.
  int steps = 0;
  if (span > 0) {
    steps = 1;
    for (int p = top; p < top + span - 1; ++p) steps += NoteLetter(p) != NoteLetter(p + 1);
  }
  d.StaffStepCount = static_cast<uint8_t>(steps);
  d.StepHeight = StepHeightFor(steps + d.UsedControls, d.StepHeight);

  int offset = 0;
  if (span > 0) {
    for (int p = 0; p <= top; ++p) offset += NoteLetter(p) != NoteLetter(p + 1);
  }
  d.StaffOffset = static_cast<uint8_t>(offset);

  int pitchClass = top % kPitchClasses;
  d.TopPitchClass = static_cast<uint8_t>(pitchClass);

  for (int i = 0; i < kStaffSteps; ++i) {
    d.StepBasePosition[i] =
        static_cast<uint8_t>(kDiatonicOffsets[pitchClass][i % kLetters] + 12 * (i / kLetters));
    d.AccidentalCode[i] = kNaturalKinds[pitchClass][i % kLetters];
  }

  int letter = LetterIndex(NoteLetter(pitchClass));
  d.TopLetterIndex = static_cast<uint8_t>(letter);
  for (int k = 0; k < kKeyCount; ++k) {
    for (int j = 0; j < kLetters; ++j) {
      d.KeyAccidental[k * kLetters + j] = kKeySignatures[k][(letter + j) % kLetters];
    }
  }

  // Positions past the notes and controls are spare and keep glyph kind 0.
  d.SharpNotation.fill(Notation{});
  d.FlatNotation.fill(Notation{});
  for (int i = 0; i < span; ++i) {
    int c = pitchClass + i;
    int q = c % kPitchClasses;
    int octave = (c / kPitchClasses) * kLetters;
    d.SharpNotation[i] = {static_cast<uint8_t>(octave + kSharpStep[q] - kSharpStep[pitchClass]),
                          kSharpSign[q]};
    d.FlatNotation[i] = {static_cast<uint8_t>(octave + kFlatStep[q] - kFlatStep[pitchClass]),
                         kFlatSign[q]};
  }
  // Below the staff one empty step (P), then one row per control.
  for (int j = 1; j <= controls; ++j) {
    int position = span - 1 + j;
    if (position >= kColumnPositions) break;
    Notation row{static_cast<uint8_t>(steps + j), kGlyphNatural};
    d.SharpNotation[position] = row;
    d.FlatNotation[position] = row;
  }
}

void DeriveTables() {
  DeriveTables(gDerived);
}

}  // namespace config
