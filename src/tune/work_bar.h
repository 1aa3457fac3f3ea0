// SPDX-License-Identifier: GPL-2.0-or-later
// The work bar: the one bar being edited or played, 49 columns of 15 bytes;
// column 48 is the place of the legend column, which holds nothing of the
// tune: the editing screen draws the legend from the used-position mask.
#pragma once
#include <array>
#include <cstdint>

namespace tune {

constexpr int kBarColumns = 48;
constexpr int kWorkBarColumns = 49;
constexpr int kLegendColumn = 48;
constexpr int kColumnBytesMax = 15;

using Column = std::array<uint8_t, kColumnBytesMax>;
extern std::array<Column, kWorkBarColumns> gWorkBar;

void ClearWorkBar();

}  // namespace tune
