// SPDX-License-Identifier: GPL-2.0-or-later
// Repairing the values of a loaded tune header.
#include "tune/header_repair.h"

namespace tune {

bool RepairTuneHeader(TuneHeader& header) {
  bool repaired = false;
  auto bring = [&repaired](uint8_t& value, uint8_t least, uint8_t greatest) {
    const uint8_t was = value;
    if (value < least) value = least;
    if (value > greatest) value = greatest;
    repaired = repaired || value != was;
  };
  bring(header.KeyIndex, 0, kKeyCount - 1);
  bring(header.BarDivisions, 1, kBarDivisionsMax);
  // Ticks above 100 are what no dialog gives, but the organ plays them as
  // they are; only 0 is no duration at all.
  for (uint8_t& ticks : header.ClockTicks) bring(ticks, 1, 255);
  return repaired;
}

}  // namespace tune
