// SPDX-License-Identifier: GPL-2.0-or-later
// Note entry: which note a click on a staff step means by the entry mode, the
// bits it sets, clears or toggles over the note length, and chords.
#include "editor/note_entry.h"

#include <algorithm>

#include "config/derived.h"
#include "config/note_tables.h"
#include "editor/editing_screen.h"
#include "editor/editor_state.h"
#include "platform/sound.h"
#include "tune/work_bar.h"

namespace editor {

using namespace tune;

namespace {

// Chord notes by key (F1 to F10) and the root's place r in the octave, in
// groups r = 0 to 2, 3, 4 to 6, 7 to 9, 10 to 11. A positive offset is a
// lower note; 0 sets the root again.
constexpr int kChordOffsets[10][5][3] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // F1: the root alone
    {{3, 8, 0}, {3, 8, 0}, {-4, 5, 0}, {-4, -7, 0}, {-4, -7, 0}},
    {{4, 9, 0}, {-3, 5, 0}, {-3, 5, 0}, {-3, -7, 0}, {-3, -7, 0}},
    {{2, 5, 8}, {2, 5, 8}, {-4, 2, 5}, {-4, -7, 2}, {-4, -7, -10}},
    {{2, 5, 9}, {-3, 2, 5}, {-3, 2, 5}, {2, -3, -7}, {-3, -7, -10}},
    {{3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}},
    {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}},
    {{8, 0, 0}, {8, 0, 0}, {8, 0, 0}, {8, 0, 0}, {8, 0, 0}},
    {{-12, 0, 0}, {-12, 0, 0}, {-12, 0, 0}, {-12, 0, 0}, {-12, 0, 0}},  // F9: the octave above
    {{4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}},
};

int OffsetGroup(int r) {
  if (r <= 2) return 0;
  if (r == 3) return 1;
  if (r <= 6) return 2;
  if (r <= 9) return 3;
  return 4;
}

bool OrganHas(int position) {
  if (position >= config::kColumnPositions) return false;
  return (config::gDerived.UsedPositionMask[position / 8] >> (position % 8)) & 1;
}

void Beep() {
  platform::Sound(500);
  platform::Delay(200);
  platform::NoSound();
}

}  // namespace

bool ClickCell(int x, int step, int editType, int* position) {
  const config::DerivedConfig& d = config::gDerived;
  const int p = d.StaffStepCount;
  if (step < 0 || step == p) return false;  // the top strip, or the gap above the controls
  int at = 0;
  if (step > p) {
    at = d.NoteSpan + (step - p) - 1;  // the control of that row
  } else {
    if (step >= config::kStaffSteps) return false;
    const int base = d.StepBasePosition[step];
    const int code = d.AccidentalCode[step];
    switch (gEditor.EntryMode) {
      case kModeSharp:
        if (code == config::kNaturalWithFlat) return false;  // E and B have no sharp
        at = base - 1;
        break;
      case kModeNatural:
        at = base;
        break;
      case kModeFlat:
        if (code == config::kNaturalWithSharp) return false;  // F and C have no flat
        at = base + 1;
        break;
      default:  // as the key signature writes the step's letter
        at = base + (d.KeyAccidental[TuneKeyIndex() * 7 + step % 7] - 2);
        break;
    }
    if (at < 0 || at > d.NoteSpan - 1) return false;
  }
  EditCell(x, at, editType);
  if (position) *position = at;
  return true;
}

void EditCell(int x, int position, int editType) {
  if (position < 0) return;
  if (!OrganHas(position)) {
    Beep();
    return;
  }
  const int column = std::clamp((x - kGridLeft) / kColumnWidth, 0, kBarColumns - 1);
  int length = gEditor.NoteLength;
  while (column + length > kBarColumns - 1) --length;
  const int byte = position / 8;
  const uint8_t bit = static_cast<uint8_t>(1u << (position % 8));
  switch (editType) {
    case kEditSet:
      for (int c = column; c <= column + length; ++c) gWorkBar[c][byte] |= bit;
      break;
    case kEditClear:
      for (int c = column; c <= column + length; ++c)
        gWorkBar[c][byte] &= static_cast<uint8_t>(~bit);
      break;
    case kEditToggle:
    case kEditToggleMiddle:
      gWorkBar[column][byte] ^= bit;
      break;
    default:
      break;
  }
}

void ChordKey(uint8_t scanCode, int x, int step) {
  if (scanCode < 59 || scanCode > 68) return;
  const config::DerivedConfig& d = config::gDerived;
  if (step > d.NoteSpan - 7) return;
  int root = 0;
  if (!ClickCell(x, step, kEditSet, &root)) return;
  const int* offsets = kChordOffsets[scanCode - 59][OffsetGroup(root % 12)];
  for (int i = 0; i < 3; ++i) {
    // An offset of 0 names the root, set already: a root the organ lacks
    // beeps once, not again for every empty place of the chord.
    if (offsets[i] == 0) continue;
    const int at = root + offsets[i];
    if (at < d.NoteSpan) EditCell(x, at, kEditSet);
  }
  RedrawEditingScreen();
}

}  // namespace editor
