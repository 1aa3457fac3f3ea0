// SPDX-License-Identifier: GPL-2.0-or-later
// Text at cells, boxes, the text builders and the keyboard conventions.
#include "screen/text.h"

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/bottom_line.h"
#include "support/test_names.h"
#include "support/test_platform.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

TEST(DrawBox, RedBoxOverThreeRows) {
  testsupport::FreshMachine();
  screen::DrawBox(0, 22, 30, 24, 4);
  EXPECT_EQ(ScreenText(0, 22, 31), "\xC9" + std::string(29, '\xCD') + "\xBB");
  EXPECT_EQ(ScreenText(0, 23, 31), "\xBA" + std::string(29, ' ') + "\xBA");
  EXPECT_EQ(ScreenText(0, 24, 31), "\xC8" + std::string(29, '\xCD') + "\xBC");
  for (int row = 22; row <= 24; ++row)
    for (int column = 0; column <= 30; ++column) EXPECT_EQ(ScreenAttr(column, row), 4);
  EXPECT_EQ(ScreenText(31, 23, 1), " ");  // nothing beyond the right edge
  EXPECT_EQ(ScreenAttr(31, 23), 7);
}

TEST(DrawBox, NoSidesWhenBottomFollowsTop) {
  testsupport::FreshMachine();
  screen::DrawBox(5, 3, 9, 4, 2);
  EXPECT_EQ(ScreenText(5, 3, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(ScreenText(5, 4, 5), "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(ScreenText(5, 5, 5), "     ");
  EXPECT_EQ(ScreenAttr(5, 5), 7);
}

TEST(DrawBox, InsideIsFilledWithSpacesOverOldText) {
  testsupport::FreshMachine();
  screen::WriteAt("XXXXXXXX", 0, 1, 15);
  screen::DrawBox(0, 0, 5, 2, 2);
  EXPECT_EQ(ScreenText(0, 1, 8), "\xBA    \xBAXX");
  EXPECT_EQ(ScreenAttr(2, 1), 2);
}

struct NumberCase {
  int16_t value;
  const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, RightAlignedInSix) {
  EXPECT_EQ(screen::NumberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest,
                         ::testing::Values(NumberCase{7, "     7"}, NumberCase{0, "     0"},
                                           NumberCase{-1, "    -1"}, NumberCase{12345, " 12345"},
                                           NumberCase{32767, " 32767"},
                                           NumberCase{-32768, "-32768"}),
                         testsupport::CaseName());

TEST(RepeatChar, CountsAndEmpty) {
  EXPECT_EQ(screen::RepeatChar(0, 'x'), "");
  EXPECT_EQ(screen::RepeatChar(3, '\xB0'), "\xB0\xB0\xB0");
}

TEST(WriteAt, WrapsPastColumn79AndLeavesCursorBehind) {
  testsupport::FreshMachine();
  screen::WriteAt("ABCDE", 77, 3, 15);
  EXPECT_EQ(ScreenText(77, 3, 3), "ABC");
  EXPECT_EQ(ScreenText(0, 4, 2), "DE");
  int column, row;
  platform::BiosCursor(column, row);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 4);
}

TEST(WriteAt, EmptyTextWritesNothingAndKeepsCursor) {
  testsupport::FreshMachine();
  screen::WriteAt("AB", 10, 10, 2);
  screen::WriteAt("", 40, 20, 4);
  int column, row;
  platform::BiosCursor(column, row);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 10);
}

TEST(WriteAt, GraphicsScreenXorWithBit7) {
  testsupport::FreshMachine();
  ASSERT_EQ(platform::InitGraph(), 0);
  screen::WriteAt("\xDB", 0, 0, 0x8C);  // a full block, XOR in light red
  EXPECT_EQ(platform::Video().pixels[0], 12);
  screen::WriteAt("\xDB", 0, 0, 0x8C);  // the second XOR takes it away again
  EXPECT_EQ(platform::Video().pixels[0], 0);
  EXPECT_EQ(ScreenAttr(0, 0), 0x8C);
  screen::WriteAt("\xDB", 1, 0, 0x02);
  EXPECT_EQ(platform::Video().pixels[8], 2);
}

TEST(Keys, DownArrowArrivesAsZeroThenP) {
  testsupport::FreshMachine({"key Down", "key F1", "key Alt+L"});
  EXPECT_EQ(screen::ReadKey(), 0);
  EXPECT_EQ(screen::ReadKey(), 'P');  // scan code 80
  EXPECT_EQ(screen::ReadKey(), 0);
  EXPECT_EQ(screen::ReadKey(), 59);
  EXPECT_EQ(screen::ReadKey(), 0);
  EXPECT_EQ(screen::ReadKey(), 38);
}

TEST(Keys, TakeWaitingKeysTakesOnlyWhatWasTypedAhead) {
  testsupport::FreshMachine({"type abc", "key x"});
  EXPECT_EQ(screen::ReadKey(), 'a');  // the whole line is typed ahead at once
  screen::TakeWaitingKeys();
  EXPECT_EQ(screen::ReadKey(), 'x');
}

TEST(Keys, UsedUpScriptEndsTheWait) {
  testsupport::FreshMachine({"key q"});
  EXPECT_EQ(screen::ReadKey(), 'q');
  EXPECT_THROW(screen::ReadKey(), platform::ScriptUsedUp);
}

TEST(ReadLine, EchoesAndTakesBackspace) {
  testsupport::FreshMachine({"type Waltzy", "key Backspace", "key Backspace", "key Space", "key Up",
                             "key Enter"});
  screen::WriteAt(" ", 16, 15, 15);
  EXPECT_EQ(screen::ReadLine(), "Walt ");
  EXPECT_EQ(ScreenText(17, 15, 6), "Walt  ");
}

}  // namespace

// The editing screen's bottom line: blanks up to its last cell but one, and a
// text too long for it cut with "..." rather than scrolling the screen.
TEST(BottomLine, FitsTheTextToTheLine) {
  EXPECT_EQ(screen::FitBottomLine("Nothing to undo"),
            "Nothing to undo" + std::string(79 - 15, ' '));
  EXPECT_EQ(screen::FitBottomLine(std::string(79, 'x')), std::string(79, 'x'));
  EXPECT_EQ(screen::FitBottomLine(std::string(80, 'x')), std::string(76, 'x') + "...");
}
