// SPDX-License-Identifier: GPL-2.0-or-later
// The values and tables derived from the organ's used key map: the layout of a
// column of music, the bytes sent to the organ, and where every note and control
// row sits on the staff.
#pragma once
#include <array>
#include <cstdint>

namespace config {

constexpr int kColumnPositions = 120;  // bits of a column bitmap
constexpr int kColumnBytes = 15;
constexpr int kStaffSteps = 80;
constexpr int kNotePositions = 144;
constexpr int kControlPositions = 48;
constexpr uint8_t kNoControl = 255;  // FirstControlByte when no control has a place

// Where a column position is written: its staff step and glyph kind.
struct Notation {
  uint8_t Step = 0;
  uint8_t Glyph = 0;  // 1 sharp, 2 natural or control, 3 flat; 0 for a spare position
};

struct DerivedConfig {
  // Counted from the key map (CountConfiguration).
  int16_t TopUsedNote = -1;    // lowest-numbered used note position, -1 when none
  uint8_t BottomUsedNote = 0;  // highest-numbered used note position, 0 when none
  int16_t UsedNotes = 0;
  uint8_t UsedControls = 0;
  std::array<uint8_t, kColumnBytes> UsedPositionMask{};
  uint8_t FirstControlByte = kNoControl;
  uint8_t FirstControlMask = 0;
  uint8_t ColumnBytes = 1;    // B
  uint8_t PortByteCount = 0;  // N

  // Derived from the counts (DeriveTables).
  uint8_t NoteSpan = 0;
  uint8_t StaffStepCount = 0;  // P
  uint8_t StaffOffset = 0;     // S
  uint8_t TopPitchClass = 0;
  uint8_t TopLetterIndex = 0;  // T
  uint8_t StepHeight = 7;      // h, pixels between staff steps
  std::array<uint8_t, kStaffSteps> StepBasePosition{};
  std::array<uint8_t, kStaffSteps> AccidentalCode{};
  std::array<uint8_t, 70> KeyAccidental{};  // key index * 7 + step mod 7
  std::array<Notation, kColumnPositions> SharpNotation{};
  std::array<Notation, kColumnPositions> FlatNotation{};
};

extern DerivedConfig gDerived;
void ResetDerived();  // the values of a fresh run: nothing counted, nothing derived

// The counts, the used-position mask, the first control place, B and N, from
// the key map alone. The counts are those of the key map even when it has more
// keys than a column can hold; the column values stop at 120 positions.
void CountConfiguration(const std::array<uint8_t, 24>& usedKeyMap, DerivedConfig& d);
void CountConfiguration();  // gConfig.UsedKeyMap into gDerived

// Everything else, from the counts: note span, staff values, step height, the
// step, key and notation tables.
void DeriveTables(DerivedConfig& d);
void DeriveTables();  // on gDerived

// The note positions from the top to the bottom used note, both counted, as the
// key map has them (up to 144; 0 when no note is used). Valid after
// CountConfiguration alone; the configuration grid checks its range limit with it.
int NoteSpanOf(const DerivedConfig& d);

}  // namespace config
