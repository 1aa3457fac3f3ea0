// SPDX-License-Identifier: GPL-2.0-or-later
// The message box and the file-error texts.
#include "screen/messages.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "screen/text.h"
#include "support/test_names.h"
#include "support/test_platform.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

struct ErrorCase {
  int code;
  const char* text;
};

class IoErrorTextTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(IoErrorTextTest, TextOfCode) { EXPECT_EQ(screen::IoErrorText(GetParam().code), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Codes, IoErrorTextTest,
    ::testing::Values(ErrorCase{2, "File not found."}, ErrorCase{3, "Path not found"},
                      ErrorCase{5, "File access denied"}, ErrorCase{100, "Disc read error 100"},
                      ErrorCase{101, "Disc write error 101"}, ErrorCase{103, "File not open 103"},
                      ErrorCase{152, "Drive not ready"}, ErrorCase{161, "Device write error 161"},
                      ErrorCase{200, "Unknown I/O error #  200"},
                      ErrorCase{7, "Unknown I/O error #    7"}),
    testsupport::CaseName());

TEST(CheckIo, MissingFileBoxWidthAndCode) {
  testsupport::FreshMachine({"key x"});
  platform::DosFile file;
  platform::OpenRead(file, "NOSUCH.EXP");
  EXPECT_EQ(screen::CheckIo(), 2);
  // "File not found." is 15 characters: the box runs from column 0 to 41.
  EXPECT_EQ(ScreenText(0, 22, 1), "\xC9");
  EXPECT_EQ(ScreenText(41, 22, 1), "\xBB");
  EXPECT_EQ(ScreenText(42, 22, 1), " ");
  EXPECT_EQ(ScreenText(2, 23, 39), "File not found. Press a key to continue");
  EXPECT_EQ(ScreenAttr(2, 23), 3);
  EXPECT_EQ(ScreenAttr(0, 22), 4);
  EXPECT_EQ(platform::TakeIoCode(), 0);  // reported once
}

TEST(CheckIo, SuccessShowsNothing) {
  testsupport::FreshMachine();
  EXPECT_EQ(screen::CheckIo(), 0);
  EXPECT_EQ(ScreenText(0, 22, 3), "   ");
}

TEST(ShowMessage, KeyPressedBeforeDoesNotCloseIt) {
  testsupport::FreshMachine({"type ab", "key c", "key d"});
  screen::ReadKey();  // takes 'a'; 'b' is still waiting when the box appears
  screen::ShowMessage("Drive not ready");
  EXPECT_EQ(screen::ReadKey(), 'd');  // the box took 'c', a key pressed after it appeared
}

TEST(ShowMessage, AKeyWithoutACharacterIsTakenWhole) {
  testsupport::FreshMachine({"key Down", "key q"});
  screen::ShowMessage("File not found.");
  EXPECT_EQ(screen::ReadKey(), 'q');  // not the Down arrow's scan code 80
}

TEST(ShowMessage, KeepsTheFirst80Characters) {
  testsupport::FreshMachine({"key x"});
  screen::ShowMessage(std::string(90, 'M'));
  EXPECT_EQ(ScreenText(2, 23, 80), std::string(80, 'M'));
}

}  // namespace
