// SPDX-License-Identifier: GPL-2.0-or-later
// The bar store reserved at start-up from the memory there is.
#include <gtest/gtest.h>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

TEST(BarCapacity, NoRoomForOneBarEndsWithCode4) {
  TempFolder folder;
  WithDemoOrgan(folder);  // B = 6: a bar takes 288 bytes
  auto run = RunProgram(folder, {"key x", "key x", DumpLine(folder, "msg"), "key x"},
                        {"--free-memory", "287"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.out, "Not enough memory for even one bar of music.\n");
  Dump msg = DumpAt(folder, "msg");
  EXPECT_EQ(msg.header, "mode 12h border 0");
  EXPECT_EQ(msg.Text(2, 2, 44), "Not enough memory for even one bar of music.");
  EXPECT_EQ(msg.Attr(2, 2), 4);
  EXPECT_EQ(msg.Text(2, 3, 28), "Press a key to end TUNEWERK.");
}

TEST(BarCapacity, OneBarIsEnoughForTheMenu) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {"key x", "key x"}, {"--free-memory", "288"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.dump.Text(23, 3, 26), "TUNEWERK ----- Version 3.1");
}

}  // namespace
