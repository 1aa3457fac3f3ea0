// SPDX-License-Identifier: GPL-2.0-or-later
// Changing a group in its 51 slots, and the content cursor that serves as
// the insert position.
#include <gtest/gtest.h>

#include "files/picker.h"
#include "organ/groups.h"

namespace {

class GroupSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override { files::ResetPickers(); }
  void TearDown() override { files::ResetPickers(); }

  static organ::GroupSlots Lines(int count) {
    organ::GroupSlots slots;
    for (int i = 0; i < count; ++i) slots[i] = "T" + std::to_string(i + 1);
    return slots;
  }
  static int Filled(const organ::GroupSlots& slots) {
    int n = 0;
    for (const auto& s : slots) n += !s.empty();
    return n;
  }
};

TEST_F(GroupSlotsTest, ThreeInsertsWithoutMovingTheCursorKeepTheirOrder) {
  organ::GroupSlots slots;
  for (const char* line : {"A", "B", "C"})
    organ::InsertIntoGroup(slots, organ::InsertPosition(), line);
  EXPECT_EQ(slots[0], "A");
  EXPECT_EQ(slots[1], "B");
  EXPECT_EQ(slots[2], "C");
  EXPECT_EQ(Filled(slots), 3);
  EXPECT_EQ(organ::InsertPosition(), 4);  // row 2, column 1
}

TEST_F(GroupSlotsTest, InsertIntoAFullGroupDropsTheFiftyFirstLine) {
  organ::GroupSlots slots = Lines(51);
  organ::InsertIntoGroup(slots, 10, "NEW");
  EXPECT_EQ(slots[8], "T9");
  EXPECT_EQ(slots[9], "NEW");
  EXPECT_EQ(slots[10], "T10");
  EXPECT_EQ(slots[50], "T50");
  EXPECT_EQ(Filled(slots), 51);
}

TEST_F(GroupSlotsTest, InsertAtSlotFiftyOneReplacesTheLastLine) {
  organ::GroupSlots slots = Lines(51);
  organ::InsertIntoGroup(slots, 51, "NEW");
  EXPECT_EQ(slots[49], "T50");
  EXPECT_EQ(slots[50], "NEW");
}

TEST_F(GroupSlotsTest, PlaceholderOrCellPastTheSlotsInsertsNothingButTheCursorMoves) {
  organ::GroupSlots slots = Lines(51);
  organ::InsertIntoGroup(slots, 3, "");
  EXPECT_EQ(slots, Lines(51));
  organ::InsertIntoGroup(slots, 52, "NEW");
  EXPECT_EQ(slots, Lines(51));
  EXPECT_EQ(files::gGroupContent.CursorColumn, 3);
}

TEST_F(GroupSlotsTest, DeleteSlotTwoOfThree) {
  organ::GroupSlots slots = Lines(3);
  organ::DeleteFromGroup(slots, 2);
  EXPECT_EQ(slots[0], "T1");
  EXPECT_EQ(slots[1], "T3");
  EXPECT_EQ(Filled(slots), 2);
  organ::DeleteFromGroup(slots, 52);
  organ::DeleteFromGroup(slots, 0);
  EXPECT_EQ(Filled(slots), 2);
}

TEST_F(GroupSlotsTest, InsertPositionFollowsCursorAndScroll) {
  files::PickerDescriptor& c = files::gGroupContent;
  c.CursorRow = 17;
  c.CursorColumn = 3;
  EXPECT_EQ(organ::InsertPosition(), 51);
  c.ScrollOffset = 6;
  c.CursorRow = 2;
  c.CursorColumn = 1;
  EXPECT_EQ(organ::InsertPosition(), 10);
}

TEST_F(GroupSlotsTest, CursorStopsOnTheLastCell) {
  files::PickerDescriptor& c = files::gGroupContent;
  c.CursorRow = 17;
  c.CursorColumn = 2;
  organ::GroupSlots slots;
  organ::InsertIntoGroup(slots, organ::InsertPosition(), "A");
  EXPECT_EQ(c.CursorColumn, 3);
  organ::InsertIntoGroup(slots, organ::InsertPosition(), "B");
  EXPECT_EQ(c.CursorRow, 17);
  EXPECT_EQ(c.CursorColumn, 3);
  EXPECT_EQ(slots[49], "A");
  EXPECT_EQ(slots[50], "B");
}

}  // namespace
