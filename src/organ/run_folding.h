// SPDX-License-Identifier: GPL-2.0-or-later
// Folding runs of equal columns into column records: the byte stream of a
// compressed tune file.
#pragma once
#include <cstdint>
#include <vector>

namespace organ {

// The run limit at clock ticks t: the columns one record may hold so that
// its duration byte t x r stays within 255 - t.
int RunLimit(uint8_t ticks);

// The column records of bars 1 to m of the bar store, in order. A record
// ends at the last column of bar m, where the next column differs in any of
// its B stored bytes, where the run reaches its limit, and where the next
// column's bar has other clock ticks, so that its duration is always the
// true one.
std::vector<uint8_t> FoldRuns(int m);

}  // namespace organ
