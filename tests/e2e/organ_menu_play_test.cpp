// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu's P: a compressed file picked and played to the organ port.
#include <gtest/gtest.h>

#include "organ_e2e_helpers.h"

using namespace testsupport;
using namespace organe2e;

namespace {

TEST(MenuPlay, PicksAndPlaysTheFileThenTheStopColumn) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("WALTZ.asc", Records(3, 1));
  auto run = RunProgram(folder, FromMenu({"key P", "key Enter"}), PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(PortBytes(folder), Records(3, 1) + Stop());
  EXPECT_EQ(run.dump.Text(21, 8, 33), "Press P  to Play compressed files");  // back in the menu
}

TEST(MenuPlay, EscDuringThePlayStopsAfterTheRecord) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("WALTZ.asc", Records(5, 1));
  auto run = RunProgram(
      folder,
      FromMenu({"key P", "key Enter", "wait-port 8", DumpLine(folder, "playing"), "key Esc"}),
      PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(PortBytes(folder), Records(2, 1) + Stop());
  Dump playing = DumpAt(folder, "playing");
  EXPECT_EQ(playing.Text(7, 15, 1), "╔");
  EXPECT_EQ(playing.Text(35, 19, 1), "╝");
  EXPECT_EQ(playing.Text(9, 17, 23), "Press Esc to abort play");
  EXPECT_EQ(playing.Attr(9, 17), 2);
}

TEST(MenuPlay, FileOfAnotherOrganPlaysItsWholeRecordsAndSaysItDoesNotFit) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("OTHER.asc", Records(2, 1) + "\x05\x01\x02");
  auto run = RunProgram(folder, FromMenu({"key P", "key Enter"}), PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(PortBytes(folder), Records(2, 1) + Stop());
  EXPECT_EQ(run.dump.Text(2, 23, 58), "This file does not fit this organ. Press a key to continue");
}

TEST(MenuPlay, WithoutAPortTheVirtualOrganPacesHeadless) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("WALTZ.asc", Record(250, 1) + Record(250, 2));
  auto run = RunProgram(folder, FromMenu({"key P", "key Enter", "wait-port 21", "key q"}),
                        {"--clock", "08:00:00"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");  // headless, no synthesizer is looked for
}

}  // namespace
