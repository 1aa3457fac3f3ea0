// SPDX-License-Identifier: GPL-2.0-or-later
// The holes of a book from its columns: a run of columns with a hole on a
// track is one hole, each column lasting its own bar's clock ticks, and the
// holes in time order with the book's tracks counted from 0.
#include "shell/export_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two bars of 48 columns on three tracks: the first bar of 5 clock ticks,
// the second of 10.
printing::BookMusic TwoBars() {
  printing::BookMusic music;
  music.BarTicks = {5, 10};
  music.Holes.assign(2 * printing::kBookBarColumns, "...");
  auto hole = [&](int column, int track) { music.Holes[column][track - 1] = '0'; };
  hole(0, 2);                      // one column at the very start
  for (int c = 46; c < 50; ++c) hole(c, 1);  // across the bar line
  hole(48, 3);
  hole(95, 3);  // the last column
  return music;
}

TEST(ExportBook, ARunOfColumnsIsOneHoleAtItsBarsTicks) {
  const std::vector<exchange::Hole> holes = shell::BookHoles(TwoBars(), 3, 10);
  // A column of the first bar is 50 ms, of the second 100 ms.
  const long long bar1 = 48 * 50000LL;
  const std::vector<std::vector<long long>> want = {
      {0, 50000, 1},
      {46 * 50000LL, 2 * 50000LL + 2 * 100000LL, 0},
      {bar1, 100000, 2},
      {bar1 + 47 * 100000LL, 100000, 2},
  };
  ASSERT_EQ(holes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(holes[i].Timestamp, want[i][0]) << i;
    EXPECT_EQ(holes[i].Length, want[i][1]) << i;
    EXPECT_EQ(holes[i].Track, want[i][2]) << i;
  }
}

// A track the book has no key for never gets a hole, and a narrower book
// leaves the tracks past its edge out.
TEST(ExportBook, OnlyTheBooksTracks) {
  EXPECT_EQ(shell::BookHoles(TwoBars(), 2, 10).size(), 2u);
  EXPECT_TRUE(shell::BookHoles(printing::BookMusic{}, 3, 10).empty());
}

}  // namespace
