// SPDX-License-Identifier: GPL-2.0-or-later
// A music file's header comes from disk unchecked: values that would index a
// table or divide are brought to the nearest valid value before they are used.
#pragma once

#include "tune/tune_header.h"

namespace tune {

constexpr int kKeyCount = 10;        // key index 0 to 9
constexpr int kBarDivisionsMax = 3;  // bar divisions 1 to 3

// Key index above 9 becomes 9, bar divisions 0 become 1 and above 3 become 3,
// a clock-ticks entry of 0 becomes 1. Returns whether anything was changed.
bool RepairTuneHeader(TuneHeader& header);

}  // namespace tune
