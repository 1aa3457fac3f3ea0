// SPDX-License-Identifier: GPL-2.0-or-later
// The column layout of an organ worked out from its used key map alone: which
// key-frame position each column position carries, and back. The import lays
// out the other organ's columns with it, and this organ's for the routing.
#pragma once
#include <array>
#include <cstdint>

namespace transfer {

using KeyMap = std::array<uint8_t, 24>;

constexpr int kKeyFrame = 192;
constexpr int kFirstControlPosition = 144;
constexpr int kMaxColumnPositions = 120;
constexpr int kNoPosition = -1;

struct ColumnLayout {
  int TopUsedNote = kNoPosition;  // lowest-numbered used note, -1 when none
  int BottomUsedNote = kNoPosition;
  int NoteSpan = 0;  // note positions from the top to the bottom used note
  int UsedControls = 0;
  int Positions = 0;    // note span + used controls: the length of the list, up to 192
  int ColumnBytes = 1;  // bytes of a column: (positions + 7) div 8, 1 to 15
  // KeyFrameOf[c]: the key-frame position of column position c < Positions.
  std::array<int16_t, kKeyFrame> KeyFrameOf{};
  // ColumnOf[p]: the column position of key-frame position p, -1 when it has
  // none (above the top note, below the bottom note, an unused control).
  std::array<int16_t, kKeyFrame> ColumnOf{};
};

bool Uses(const KeyMap& map, int position);

// The layout of the column bitmap: every note position from the top used note
// to the bottom used note, used or not, then the used controls in key-frame
// order. Without a used note the controls start at column position 0.
ColumnLayout LayoutOf(const KeyMap& map);

}  // namespace transfer
