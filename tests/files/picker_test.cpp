// SPDX-License-Identifier: GPL-2.0-or-later
// The grid picker in-process: cursor moves, scrolling, ending keys and the
// results they give.
#include "files/picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

// The list item of the n-th test file: "T1      .ASC" ...
std::string Item(int n) {
  std::string base = "T" + std::to_string(n);
  return base + std::string(8 - base.size(), ' ') + ".ASC";
}

const std::string kPlaceholder(12, '\xB0');

class PickerTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  void TearDown() override {
    platform::SetWorkingFolder(".");
    files::ResetPickers();
  }
  void Start(const std::vector<std::string>& keys, int items) {
    testsupport::FreshMachine(keys);
    platform::SetWorkingFolder(folder.work.string());
    files::ResetPickers();
    std::string list;
    for (int n = 1; n <= items; ++n) list += Item(n) + "\r\n";
    folder.Write("TEMPDIRA", list);
  }
  // The cell at grid column k, row j of the compressed-file picker (left 5, top 4).
  static std::string Cell(int k, int j) { return ScreenText(7 + 14 * (k - 1), 6 + j, 12); }
};

TEST_F(PickerTest, EscReturnsTheHighlightedItem) {
  Start({"key Right", "key Down", "key Esc"}, 10);
  auto& picker = files::gCompressedToPlay;
  EXPECT_EQ(files::PickFromList(picker), Item(6));
  EXPECT_EQ(picker.Key, 27);
  EXPECT_EQ(picker.CursorColumn, 2);
  EXPECT_EQ(picker.CursorRow, 2);
  EXPECT_EQ(ScreenAttr(7 + 14, 8), 15);  // the chosen cell once more in white
}

TEST_F(PickerTest, EnterOnAPlaceholderGivesTheEmptyText) {
  Start({"key Down", "key Down", "key Down", "key Enter"}, 10);
  EXPECT_EQ(files::PickFromList(files::gCompressedToPlay), "");
  EXPECT_EQ(files::gCompressedToPlay.Key, 13);
  EXPECT_EQ(Cell(1, 4), kPlaceholder);
}

TEST_F(PickerTest, MissingListFileGivesFileNotFoundAndAnEmptyResult) {
  Start({"key x"}, 0);
  std::filesystem::remove(folder.work / "TEMPDIRA");
  auto& picker = files::gCompressedToPlay;
  picker.Key = 'Q';
  EXPECT_EQ(files::PickFromList(picker), "");
  EXPECT_EQ(ScreenText(2, 23, 15), "File not found.");
  EXPECT_EQ(picker.Key, 'Q');  // the key of the pick before
}

TEST_F(PickerTest, LowerCaseIEndsTheInsertionPickWithI) {
  Start({"key Down", "key i"}, 40);
  auto& picker = files::gTuneToInsert;  // 2 x 17 at column 1
  EXPECT_EQ(files::PickFromList(picker), Item(3));
  EXPECT_EQ(picker.Key, 'I');
}

TEST_F(PickerTest, DisplayOnlyReadsNoKey) {
  Start({}, 5);  // a key read would use up the script
  auto& picker = files::gCompressedToPlay;
  picker.ExtraExitKey = files::kDisplayOnly;
  picker.CursorColumn = 3;
  EXPECT_EQ(files::PickFromList(picker), Item(3));
  EXPECT_EQ(picker.Key, files::kDisplayOnly);
  EXPECT_EQ(ScreenAttr(7 + 28, 7), 15);
}

TEST_F(PickerTest, AShorterListPutsAFarCursorBackOnTheFirstCell) {
  Start({"key Enter"}, 3);
  auto& picker = files::gGroupToPlay;  // 2 x 17
  picker.ListFileName = "TempDirA";
  picker.CursorColumn = 3;
  picker.CursorRow = 18;
  EXPECT_EQ(files::PickFromList(picker), Item(1));
}

TEST_F(PickerTest, OtherKeysChangeNothing) {
  Start({"key x", "key F1", "key Home", "key Enter"}, 10);
  EXPECT_EQ(files::PickFromList(files::gCompressedToPlay), Item(1));
}

struct MoveCase {
  std::string name;
  int items;
  int column, row, offset;  // where the pick starts
  std::vector<std::string> keys;
  int endColumn, endRow, endOffset;
};

class PickerMoveTest : public PickerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PickerMoveTest, CursorAndScroll) {
  const MoveCase& c = GetParam();
  std::vector<std::string> keys = c.keys;
  keys.push_back("key Enter");
  Start(keys, c.items);
  auto& picker = files::gCompressedToPlay;  // 4 x 16
  picker.CursorColumn = static_cast<int16_t>(c.column);
  picker.CursorRow = static_cast<int16_t>(c.row);
  picker.ScrollOffset = static_cast<int16_t>(c.offset);
  const std::string item = files::PickFromList(picker);
  EXPECT_EQ(picker.CursorColumn, c.endColumn);
  EXPECT_EQ(picker.CursorRow, c.endRow);
  EXPECT_EQ(picker.ScrollOffset, c.endOffset);
  const int index = c.endOffset + (c.endRow - 1) * 4 + c.endColumn;
  EXPECT_EQ(item, index <= c.items ? Item(index) : "");
}

// 66 items in 4 x 16 have the scroll limit 1: the view scrolls down once.
INSTANTIATE_TEST_SUITE_P(
    Moves, PickerMoveTest,
    ::testing::Values(
        MoveCase{"DownPastTheLastRowScrollsOnce", 66, 1, 16, 0, {"key Down", "key Down"}, 1, 16, 4},
        MoveCase{"RightOnTheLastCellScrolls", 66, 4, 16, 0, {"key Right"}, 1, 16, 4},
        MoveCase{"RightOnTheLastCellBeyondTheLimit", 66, 4, 16, 4, {"key Right"}, 1, 16, 4},
        MoveCase{"LeftOnTheFirstCellScrollsUp", 66, 1, 1, 4, {"key Left"}, 4, 1, 0},
        MoveCase{"LeftOnTheFirstCellAtTheTop", 66, 1, 1, 0, {"key Left"}, 4, 1, 0},
        MoveCase{"UpAtTheTop", 66, 2, 1, 0, {"key Up"}, 2, 1, 0},
        MoveCase{"PageDownToTheLastRowAndScroll", 66, 3, 5, 0, {"key PgDn"}, 3, 16, 4},
        MoveCase{"PageUpToTheFirstRowAndScroll", 66, 3, 9, 4, {"key PgUp"}, 3, 1, 0},
        MoveCase{"TenItemsNeverScroll",
                 10,
                 1,
                 1,
                 0,
                 {"key PgDn", "key Down", "key PgDn", "key Right", "key Right", "key Right",
                  "key Right"},
                 1,
                 16,
                 0},
        MoveCase{"AnEmptyListNeverScrolls", 0, 1, 1, 0, {"key PgDn", "key Down"}, 1, 16, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(PickerTest, TheGridAfterOneScrollShowsItemsFiveToSixtySix) {
  Start({"key PgDn", "key Down", "key Enter"}, 66);
  EXPECT_EQ(files::PickFromList(files::gCompressedToPlay), Item(65));
  EXPECT_EQ(Cell(1, 1), Item(5));
  EXPECT_EQ(Cell(2, 16), Item(66));
  EXPECT_EQ(Cell(3, 16), kPlaceholder);
  EXPECT_EQ(Cell(4, 16), kPlaceholder);
}

TEST_F(PickerTest, ShortLinesClearTheirCellsAndLongOnesAreCut) {
  Start({"key PgDn", "key PgDn", "key Enter"}, 0);
  std::string list;
  for (int n = 1; n <= 64; ++n) list += Item(n) + "\r\n";
  list += "NEW.GRP\r\nABCDEFGH.ASC and more\r\n";
  folder.Write("TEMPDIRA", list);
  auto& picker = files::gCompressedToPlay;
  picker.CursorColumn = 2;
  EXPECT_EQ(files::PickFromList(picker), "ABCDEFGH.ASC");
  EXPECT_EQ(Cell(1, 16), "NEW.GRP     ");
  EXPECT_EQ(Cell(2, 16), "ABCDEFGH.ASC");
  EXPECT_EQ(ScreenText(7 + 14 + 12, 22, 2), "  ");
}

}  // namespace
