// SPDX-License-Identifier: GPL-2.0-or-later
// The other organ: its used key map as read from the front of its
// configuration file, and the checks that make its column layout usable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "transfer/column_layout.h"

namespace transfer {

// The fixed name of the other organ's configuration file on drive A.
constexpr const char* kOtherConfigName = "A:Tunewerk.Con";
// The name (21 bytes), the used key map (24) and the byte after it.
constexpr size_t kOtherConfigBytes = 46;
constexpr size_t kKeyMapOffset = 21;

extern KeyMap gOtherKeyMap;
void ResetOtherOrgan();

// Takes the used key map from the front of a configuration file. Empty when
// it was taken; otherwise why the file cannot be used, and the map is left.
std::string DecodeOtherConfiguration(const uint8_t* bytes, size_t count, KeyMap& map);

}  // namespace transfer
