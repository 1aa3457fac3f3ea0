// SPDX-License-Identifier: GPL-2.0-or-later
// The other organ's key map and its checks.
#include "transfer/other_organ.h"

#include <algorithm>

namespace transfer {

KeyMap gOtherKeyMap{};

void ResetOtherOrgan() {
  gOtherKeyMap.fill(0);
}

std::string DecodeOtherConfiguration(const uint8_t* bytes, size_t count, KeyMap& map) {
  if (count < kOtherConfigBytes) return "The other organ's .CON file is too short.";
  KeyMap read{};
  std::copy_n(bytes + kKeyMapOffset, read.size(), read.begin());
  const ColumnLayout layout = LayoutOf(read);
  // Its list starts at its top note: without one there is nothing to route.
  if (layout.TopUsedNote == kNoPosition) return "The other organ's .CON file has no note.";
  if (layout.Positions > kMaxColumnPositions)
    return "The other organ has over 120 notes and controls.";
  map = read;
  return "";
}

}  // namespace transfer
