// SPDX-License-Identifier: GPL-2.0-or-later
// Packing a column into the port bytes: used positions side by side, the
// bytes sent highest first.
#include <gtest/gtest.h>

#include "config/derived.h"
#include "organ/column_port.h"

namespace {

// An organ whose used positions are the given column positions.
void UsePositions(std::initializer_list<int> positions) {
  config::ResetDerived();
  int count = 0;
  for (int p : positions) {
    config::gDerived.UsedPositionMask[p / 8] |= static_cast<uint8_t>(1 << (p % 8));
    ++count;
  }
  config::gDerived.PortByteCount = static_cast<uint8_t>((count + 7) / 8);
}

organ::ColumnBytes ColumnWith(std::initializer_list<int> positions) {
  organ::ColumnBytes c{};
  for (int p : positions) c[p / 8] |= static_cast<uint8_t>(1 << (p % 8));
  return c;
}

TEST(PackColumn, TwelveUsedPositionsFirstAndLast) {
  UsePositions({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  auto first = organ::PackColumn(ColumnWith({0}));
  EXPECT_EQ(first.PortBytes[0], 0x00);
  EXPECT_EQ(first.PortBytes[1], 0x01);
  auto twelfth = organ::PackColumn(ColumnWith({11}));
  EXPECT_EQ(twelfth.PortBytes[0], 0x08);
  EXPECT_EQ(twelfth.PortBytes[1], 0x00);
}

TEST(PackColumn, UnusedPositionIsNeverSentAndShiftsNothing) {
  // Used: 0, 2 (1 is missing), 9, 30.
  UsePositions({0, 2, 9, 30});
  auto packed = organ::PackColumn(ColumnWith({1, 2, 30}));
  EXPECT_EQ(packed.Packed[0], 0x0A);  // the 2nd and 4th used positions
  EXPECT_EQ(packed.PortBytes[0], 0x0A);
}

TEST(PackColumn, EightUsedPositionsGiveOneByte) {
  UsePositions({3, 5, 16, 17, 18, 40, 41, 119});
  auto packed = organ::PackColumn(ColumnWith({3, 119}));
  EXPECT_EQ(config::gDerived.PortByteCount, 1);
  EXPECT_EQ(packed.PortBytes[0], 0x81);
  EXPECT_EQ(packed.PortBytes[1], 0x00);
}

}  // namespace
