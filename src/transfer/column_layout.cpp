// SPDX-License-Identifier: GPL-2.0-or-later
// Laying out an organ's column from its used key map.
#include "transfer/column_layout.h"

#include <algorithm>

namespace transfer {

bool Uses(const KeyMap& map, int position) {
  if (position < 0 || position >= kKeyFrame) return false;
  return (map[position / 8] >> (position % 8)) & 1;
}

ColumnLayout LayoutOf(const KeyMap& map) {
  ColumnLayout l;
  l.KeyFrameOf.fill(kNoPosition);
  l.ColumnOf.fill(kNoPosition);
  for (int p = 0; p < kFirstControlPosition; ++p) {
    if (!Uses(map, p)) continue;
    if (l.TopUsedNote == kNoPosition) l.TopUsedNote = p;
    l.BottomUsedNote = p;
  }
  int column = 0;
  if (l.TopUsedNote != kNoPosition) {
    l.NoteSpan = l.BottomUsedNote - l.TopUsedNote + 1;
    for (int p = l.TopUsedNote; p <= l.BottomUsedNote; ++p, ++column) {
      l.KeyFrameOf[column] = static_cast<int16_t>(p);
      l.ColumnOf[p] = static_cast<int16_t>(column);
    }
  }
  for (int p = kFirstControlPosition; p < kKeyFrame; ++p) {
    if (!Uses(map, p)) continue;
    l.KeyFrameOf[column] = static_cast<int16_t>(p);
    l.ColumnOf[p] = static_cast<int16_t>(column);
    ++l.UsedControls;
    ++column;
  }
  l.Positions = column;
  // A column holds 15 bytes; a stored bar is never empty.
  l.ColumnBytes = std::clamp((l.Positions + 7) / 8, 1, kMaxColumnPositions / 8);
  return l;
}

}  // namespace transfer
