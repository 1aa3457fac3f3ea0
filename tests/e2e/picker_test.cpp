// SPDX-License-Identifier: GPL-2.0-or-later
// The list files written at start-up and the compressed-file picker behind
// the main menu's P.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

// Twelve light-shade blocks, as the dump gives them.
std::string Placeholder() {
  std::string s;
  for (int i = 0; i < 12; ++i) s += "░";
  return s;
}

// A folder with the demo organ and compressed files C01.asc ... Cnn.asc.
void WithCompressedFiles(const TempFolder& folder, int count) {
  WithDemoOrgan(folder);
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "C%02d.asc", i);
    folder.Write(name, "");
  }
}

std::string Item(int i) {
  char item[16];
  std::snprintf(item, sizeof item, "C%02d     .ASC", i);
  return item;
}

// The script to the main menu, then P and the given keys.
std::vector<std::string> MenuThenP(const std::vector<std::string>& keys) {
  std::vector<std::string> script = {"key x", "key x", "key P"};
  script.insert(script.end(), keys.begin(), keys.end());
  return script;
}

// Cell k, j of the compressed-file picker (frame at column 5, row 4).
int CellColumn(int k) {
  return 5 + 2 + 14 * (k - 1);
}
int CellRow(int j) {
  return 4 + 2 + j;
}

TEST(FileLists, WrittenAtStartUpSortedInUpperCase) {
  TempFolder folder;
  WithDemoOrgan(folder);
  for (const char* name : {"B.EXP", "A.EXP", "AB.EXP", "polka.asc", "Show.Grp", "too long.exp"})
    folder.Write(name, "");
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(folder.Read("TEMPDIRE"), "A       .EXP\r\nAB      .EXP\r\nB       .EXP\r\n");
  EXPECT_EQ(folder.Read("TEMPDIRA"), "POLKA   .ASC\r\n");
  EXPECT_EQ(folder.Read("TEMPDIRG"), "SHOW    .GRP\r\n");
}

TEST(CompressedFilePicker, SixtySixItemsScrollOnceWithTwoPlaceholders) {
  TempFolder folder;
  WithCompressedFiles(folder, 66);
  std::vector<std::string> downs(17, "key Down");  // 15 to the last row, then 2 past it
  auto run = RunProgram(folder, MenuThenP(downs));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump& d = run.dump;
  EXPECT_EQ(d.header, "mode 12h border 0");
  EXPECT_EQ(d.Text(5, 4, 1), "╔");
  EXPECT_EQ(d.Text(62, 4, 1), "╗");
  EXPECT_EQ(d.Text(5, 23, 1), "╚");
  EXPECT_EQ(d.Text(62, 23, 1), "╝");
  EXPECT_EQ(d.Attr(5, 4), 15);
  EXPECT_EQ(d.Attr(62, 23), 15);
  EXPECT_EQ(d.Text(7, 5, 33), "SELECT MUSIC (.ASC) FILE TO PLAY.");
  EXPECT_EQ(d.Attr(7, 5), 14);
  // Items 5 to 66 fill the grid row by row; the cursor is on row 16, column 1.
  for (int j = 1; j <= 16; ++j) {
    for (int k = 1; k <= 4; ++k) {
      const int item = 4 + (j - 1) * 4 + k;
      EXPECT_EQ(d.Text(CellColumn(k), CellRow(j), 12), item <= 66 ? Item(item) : Placeholder())
          << k << "," << j;
      EXPECT_EQ(d.Attr(CellColumn(k), CellRow(j)), k == 1 && j == 16 ? 12 : 3) << k << "," << j;
    }
  }
}

TEST(CompressedFilePicker, TenItemsNeverScroll) {
  TempFolder folder;
  WithCompressedFiles(folder, 10);
  auto run = RunProgram(folder, MenuThenP({"key PgDn", "key Down", "key Right", "key Right",
                                           "key Right", "key Right"}));
  const Dump& d = run.dump;
  EXPECT_EQ(d.Text(CellColumn(1), CellRow(1), 12), Item(1));
  EXPECT_EQ(d.Text(CellColumn(2), CellRow(3), 12), Item(10));
  EXPECT_EQ(d.Text(CellColumn(3), CellRow(3), 12), Placeholder());
  EXPECT_EQ(d.Text(CellColumn(4), CellRow(16), 12), Placeholder());
  EXPECT_EQ(d.Attr(CellColumn(1), CellRow(16)), 12);  // Right on the last cell: column 1
}

TEST(CompressedFilePicker, KeepsItsCursorBetweenPicks) {
  TempFolder folder;
  WithCompressedFiles(folder, 20);
  auto run = RunProgram(folder, MenuThenP({"key Right", "key Right", "key Down", "key Esc",
                                           DumpLine(folder, "menu"), "key p"}));
  Dump menu = DumpAt(folder, "menu");
  EXPECT_EQ(menu.Text(21, 8, 33), "Press P  to Play compressed files");  // back in the menu
  const Dump& d = run.dump;
  EXPECT_EQ(d.Text(7, 5, 33), "SELECT MUSIC (.ASC) FILE TO PLAY.");
  EXPECT_EQ(d.Attr(CellColumn(3), CellRow(2)), 12);
  EXPECT_EQ(d.Text(CellColumn(3), CellRow(2), 12), Item(7));
  EXPECT_EQ(d.Attr(CellColumn(1), CellRow(1)), 3);
}

TEST(CompressedFilePicker, MissingListFileSaysFileNotFound) {
  TempFolder folder;
  WithCompressedFiles(folder, 3);
  chmod(folder.work.c_str(), 0555);  // write-protected: no list file is made
  auto run = RunProgram(folder, MenuThenP({DumpLine(folder, "msg"), "key x"}));
  chmod(folder.work.c_str(), 0755);
  EXPECT_FALSE(folder.Exists("TEMPDIRA"));
  Dump msg = DumpAt(folder, "msg");
  EXPECT_EQ(msg.Text(2, 23, 39), "File not found. Press a key to continue");
  EXPECT_EQ(msg.Attr(0, 22), 4);
  EXPECT_EQ(run.dump.Text(23, 3, 26), "TUNEWERK ----- Version 3.1");  // the menu again
}

}  // namespace
