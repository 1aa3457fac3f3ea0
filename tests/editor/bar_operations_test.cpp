// SPDX-License-Identifier: GPL-2.0-or-later
// Copying runs of bars, transposing the tune and bulk setting controls,
// through their dialogs on the headless machine.
#include "editor/bar_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/organ_setup.h"
#include "tune/bar_edits.h"

using namespace testsupport;

namespace {

// The script lines that type each answer and press Enter, then the extra lines.
std::vector<std::string> Answers(const std::vector<std::string>& answers,
                                 const std::vector<std::string>& more = {}) {
  std::vector<std::string> script;
  for (const std::string& answer : answers) {
    if (!answer.empty()) script.push_back("type " + answer);
    script.push_back("key Enter");
  }
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

// Notes at key-frame 0 and 15 (column positions 0 to 15, bytes 0 and 1) and
// eight controls filling byte 2: B = 3.
std::vector<int> ThreeByteOrgan() {
  std::vector<int> map = {0, 15};
  for (int p = 144; p <= 151; ++p) map.push_back(p);
  return map;
}

// Four note positions and twenty controls: the controls fill column
// positions 4 to 23, in all three bytes of B = 3.
std::vector<int> ControlsInThreeBytes() {
  std::vector<int> map = {0, 3};
  for (int p = 144; p <= 163; ++p) map.push_back(p);
  return map;
}

// Every stored bar b gets b in byte 0 of column 0 and 100 + b in the last byte
// of column 47, so that a bar can be told by its contents.
void MarkBars() {
  for (int bar = 1; bar <= tune::gBarStore.BarCapacity; ++bar) {
    StoredColumn(bar, 0)[0] = static_cast<uint8_t>(bar);
    StoredColumn(bar, 47)[ColumnBytes() - 1] = static_cast<uint8_t>(100 + bar);
  }
}

// The bar number whose marks bar `bar` holds, 0 when they disagree.
int MarkOf(int bar) {
  const int mark = StoredColumn(bar, 0)[0];
  return StoredColumn(bar, 47)[ColumnBytes() - 1] == 100 + mark ? mark : 0;
}

uint32_t gSeed = 12345;
uint8_t RandomByte() {
  gSeed = gSeed * 1103515245u + 12345u;
  return static_cast<uint8_t>(gSeed >> 16);
}

class BarOperationsTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetOrganAndStore(); }
};

// --- CopyBars -------------------------------------------------------------

struct CopyCase {
  const char* name;
  std::vector<std::string> answers;  // first, last, destination
  std::vector<int> marksAfter;       // the marks of bars 1 to 10 afterwards
};

class CopyBarsTest : public BarOperationsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyBarsTest, CopiesTheRunInAnOrderThatSurvivesOverlap) {
  const CopyCase& c = GetParam();
  StartWithOrgan(DemoOrgan(), Answers(c.answers), 10);
  MarkBars();
  editor::CopyBars();
  std::vector<int> marks;
  for (int bar = 1; bar <= 10; ++bar) marks.push_back(MarkOf(bar));
  EXPECT_EQ(marks, c.marksAfter);
  EXPECT_FALSE(editor::gEditor.HasLastKey);  // no message, no key taken
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CopyBarsTest,
    ::testing::Values(
        // Copied from the end: old bars 3 and 4 are read before they are overwritten.
        CopyCase{"OneToFourOntoThree", {"1", "4", "3"}, {1, 2, 1, 2, 3, 4, 7, 8, 9, 10}},
        // Copied from the start.
        CopyCase{"FiveToEightOntoThree", {"5", "8", "3"}, {1, 2, 5, 6, 7, 8, 7, 8, 9, 10}},
        CopyCase{"OntoItself", {"2", "5", "2"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        CopyCase{"EndingAtTheCapacity", {"1", "2", "9"}, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}},
        CopyCase{"OneBarWithBlanksAroundTheAnswers",
                 {" 10", "10 ", " 1 "},
                 {10, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarOperationsTest, CopyAsksInItsBoxWithTheCursorBehindEachQuestion) {
  StartWithOrgan(DemoOrgan(), Answers({"1", "1", "2"}), 10);
  editor::CopyBars();
  EXPECT_EQ(ScreenText(9, 9, 1), "\xC9");
  EXPECT_EQ(ScreenText(49, 13, 1), "\xBC");
  EXPECT_EQ(ScreenText(10, 10, 33), " Source:   Copy from bar number ?");
  EXPECT_EQ(ScreenText(10, 11, 33), "           ending at bar number ?");
  EXPECT_EQ(ScreenText(10, 12, 33), " Destination: First bars number ?");
  EXPECT_EQ(ScreenText(45, 10, 4), "    ");  // the blanks that end the prompt
  EXPECT_EQ(ScreenAttr(10, 10), 2);
  EXPECT_EQ(ScreenAttr(43, 10), 0);  // the space that places the cursor
  // The answers are echoed right behind that space.
  EXPECT_EQ(ScreenText(44, 10, 1), "1");
  EXPECT_EQ(ScreenText(44, 12, 1), "2");
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> answers;
};

class CopyRefusedTest : public BarOperationsTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CopyRefusedTest, ShowsTheMessageChangesNothingAndHandsOnTheKey) {
  StartWithOrgan(DemoOrgan(), Answers(GetParam().answers, {"key Esc"}), 10);
  MarkBars();
  const std::vector<uint8_t> before = tune::gBarStore.Bytes;
  editor::CopyBars();
  EXPECT_EQ(tune::gBarStore.Bytes, before);
  EXPECT_EQ(ScreenText(14, 12, 27), "Can`t do that. Press a key.");
  EXPECT_EQ(ScreenAttr(14, 12), 5);
  // Esc on the message is the editor's last key: the editor ends there.
  EXPECT_TRUE(editor::gEditor.HasLastKey);
  EXPECT_EQ(editor::gEditor.LastKey, 27);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CopyRefusedTest,
    ::testing::Values(RefusedCase{"EndPastTheCapacity", {"2", "3", "10"}},
                      RefusedCase{"LetterForABar", {"x", "3", "5"}},
                      RefusedCase{"LetterAfterDigits", {"2", "3x", "5"}},
                      RefusedCase{"EmptyAnswer", {"2", "3", ""}},
                      RefusedCase{"LoneSign", {"2", "3", "-"}},
                      RefusedCase{"BarZero", {"0", "3", "5"}},
                      RefusedCase{"LastBelowFirst", {"4", "3", "5"}},
                      RefusedCase{"LastPastTheCapacity", {"9", "11", "1"}},
                      RefusedCase{"DestinationZero", {"2", "3", "0"}},
                      RefusedCase{"NegativeDestination", {"2", "3", "-1"}},
                      // Seven characters are cut to six: 0000001 is read as 000000, bar 0.
                      RefusedCase{"CutToSixCharacters", {"1", "1", "0000001"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarOperationsTest, CopyAnswerIsCutToItsFirstSixCharacters) {
  // "5     7" keeps "5     ": destination 5.
  StartWithOrgan(DemoOrgan(), Answers({"1", "1", "5     7"}), 10);
  MarkBars();
  editor::CopyBars();
  EXPECT_EQ(MarkOf(5), 1);
  EXPECT_EQ(MarkOf(7), 7);
}

TEST_F(BarOperationsTest, AnyKeyOnTheCopyMessageBecomesTheLastKeyAndTheRestIsTaken) {
  StartWithOrgan(DemoOrgan(), Answers({"x", "1", "1"}, {"type qrs"}), 10);
  editor::CopyBars();
  EXPECT_EQ(editor::gEditor.LastKey, 'q');
  EXPECT_FALSE(platform::KeyPressed());  // r and s were taken with it
}

// --- TransposeAll ----------------------------------------------------------

// The byte-wise shift of bytes 0 to B - 2 of a column, the last byte left as it
// is: what transposing gives on an organ whose controls fill the last byte.
void ShiftAllButTheLastByte(uint8_t* column, int b, int n) {
  if (n > 0) {
    for (int k = b - 2; k >= 0; --k) {
      const unsigned v = static_cast<unsigned>(column[k]) << n;
      if (k < b - 2) column[k + 1] |= static_cast<uint8_t>(v >> 8);
      column[k] = static_cast<uint8_t>(v & 255);
    }
  } else {
    for (int k = 0; k <= b - 2; ++k) {
      const unsigned v = (static_cast<unsigned>(column[k]) << 8) >> -n;
      if (k > 0) column[k - 1] |= static_cast<uint8_t>(v & 255);
      column[k] = static_cast<uint8_t>(v >> 8);
    }
  }
}

TEST_F(BarOperationsTest, PlusOneOnThreeBytesLosesPositionFifteenAndKeepsTheLastByte) {
  StartWithOrgan(ThreeByteOrgan(), Answers({"1"}), 4);
  ASSERT_EQ(ColumnBytes(), 3);
  for (int p : {0, 7, 15}) SetBit(4, 10, p);
  StoredColumn(4, 10)[2] = 0xA5;  // controls
  editor::TransposeAll();
  EXPECT_EQ(StoredColumn(4, 10)[0], 0x02);  // 0 moved to 1
  EXPECT_EQ(StoredColumn(4, 10)[1], 0x01);  // 7 moved to 8, 15 lost
  EXPECT_EQ(StoredColumn(4, 10)[2], 0xA5);
  EXPECT_FALSE(editor::gEditor.HasLastKey);
}

TEST_F(BarOperationsTest, MinusTwoLosesPositionsZeroAndOne) {
  StartWithOrgan(ThreeByteOrgan(), Answers({"-2"}), 4);
  for (int p : {0, 1, 2, 8, 15}) SetBit(1, 0, p);
  editor::TransposeAll();
  EXPECT_EQ(StoredColumn(1, 0)[0], 0x41);  // 2 moved to 0, 8 to 6
  EXPECT_EQ(StoredColumn(1, 0)[1], 0x20);  // 15 moved to 13
  EXPECT_EQ(StoredColumn(1, 0)[2], 0x00);
}

TEST_F(BarOperationsTest, WithTheControlsInTheLastByteEveryShiftIsTheByteWiseOne) {
  for (int n = -8; n <= 8; ++n) {
    if (n == 0) continue;
    StartWithOrgan(ThreeByteOrgan(), {}, 3);
    for (uint8_t& byte : tune::gBarStore.Bytes) byte = RandomByte();
    std::vector<uint8_t> expected = tune::gBarStore.Bytes;
    for (size_t at = 0; at < expected.size(); at += 3) ShiftAllButTheLastByte(&expected[at], 3, n);
    tune::TransposeNotes(n);
    EXPECT_EQ(tune::gBarStore.Bytes, expected) << "n = " << n;
  }
}

struct DemoShiftCase {
  const char* answer;
  std::vector<int> notesAfter;  // of the notes at 0, 20 and 36
};

class DemoTransposeTest : public BarOperationsTest,
                          public ::testing::WithParamInterface<DemoShiftCase> {};

TEST_P(DemoTransposeTest, MovesNotesOnlyAndLeavesEveryControl) {
  StartWithOrgan(DemoOrgan(), Answers({GetParam().answer}));
  ASSERT_EQ(ColumnBytes(), 6);
  ASSERT_EQ(config::gDerived.NoteSpan, 37);
  // Notes at both ends of the span and in the middle, all four controls, in
  // the first and the last bar of the store.
  for (int bar : {1, 320})
    for (int p : {0, 20, 36, 37, 38, 39, 40}) SetBit(bar, 47, p);
  editor::TransposeAll();
  for (int bar : {1, 320}) {
    std::vector<int> set;
    for (int p = 0; p < 48; ++p)
      if (Bit(bar, 47, p)) set.push_back(p);
    std::vector<int> expected = GetParam().notesAfter;
    for (int control : {37, 38, 39, 40}) expected.push_back(control);
    EXPECT_EQ(set, expected) << "bar " << bar;
  }
}

INSTANTIATE_TEST_SUITE_P(DemoOrgan, DemoTransposeTest,
                         ::testing::Values(DemoShiftCase{"+1", {1, 21}},    // 36 lost
                                           DemoShiftCase{"-3", {17, 33}}),  // 0 lost
                         [](const auto& info) {
                           return std::string(info.param.answer[0] == '+' ? "PlusOne"
                                                                          : "MinusThree");
                         });

TEST_F(BarOperationsTest, TransposeNeverTurnsANoteIntoAControl) {
  // The lowest note of the demo organ shares byte 4 with three controls.
  StartWithOrgan(DemoOrgan(), Answers({"8"}), 2);
  for (int p = 29; p <= 36; ++p) SetBit(2, 5, p);
  editor::TransposeAll();
  for (int p = 0; p < 48; ++p) EXPECT_FALSE(Bit(2, 5, p)) << p;
}

TEST_F(BarOperationsTest, TransposeShowsItsWarningAndQuestion) {
  StartWithOrgan(DemoOrgan(), Answers({"2"}), 2);
  editor::TransposeAll();
  EXPECT_EQ(ScreenText(8, 8, 1), "\xC9");
  EXPECT_EQ(ScreenText(49, 14, 1), "\xBC");
  EXPECT_EQ(ScreenText(10, 9, 37), "WARNING, any spill over will be lost.");
  EXPECT_EQ(ScreenAttr(10, 9), 5);
  EXPECT_EQ(ScreenText(10, 10, 37), "MOVE all down(+) or up(-) by how many");
  EXPECT_EQ(ScreenText(10, 11, 23), "semitones (max+-8)  ?  ");
  EXPECT_EQ(ScreenText(33, 11, 1), "2");  // typed behind the question
}

class TransposeRefusedTest : public BarOperationsTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(TransposeRefusedTest, ShowsTheMessageAndChangesNothing) {
  StartWithOrgan(DemoOrgan(), Answers({GetParam()}, {"key m"}), 3);
  for (uint8_t& byte : tune::gBarStore.Bytes) byte = RandomByte();
  const std::vector<uint8_t> before = tune::gBarStore.Bytes;
  editor::TransposeAll();
  EXPECT_EQ(tune::gBarStore.Bytes, before);
  EXPECT_EQ(ScreenText(11, 11, 27), "Can`t do that. Press a key.");
  EXPECT_EQ(ScreenAttr(11, 11), 5);
  EXPECT_EQ(editor::gEditor.LastKey, 'm');
}

INSTANTIATE_TEST_SUITE_P(Answers, TransposeRefusedTest,
                         ::testing::Values("9", "0", "+", "-9", "x", "", "1.5", "-0"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BarOperationsTest, TransposeAnswerIsCutToItsFirstFourCharacters) {
  StartWithOrgan(ThreeByteOrgan(), Answers({"-1  9"}), 1);  // "-1  " is kept
  SetBit(1, 0, 5);
  editor::TransposeAll();
  EXPECT_TRUE(Bit(1, 0, 4));
  EXPECT_FALSE(Bit(1, 0, 5));
}

// --- BulkSetControls -------------------------------------------------------

// The work bar as the current bar: a different control pattern in every
// column, and notes that must not travel.
void ControlPatternInTheWorkBar(int controlFrom, int controlCount) {
  for (int c = 0; c < tune::kBarColumns; ++c) {
    tune::gWorkBar[c].fill(0);
    for (int k = 0; k < controlCount; ++k)
      if ((c + k) % 3 == 0) {
        const int p = controlFrom + k;
        tune::gWorkBar[c][p / 8] |= static_cast<uint8_t>(1 << (p % 8));
      }
    tune::gWorkBar[c][0] |= 1;  // a note
  }
}

// Whether every control of bar `bar` equals the work bar's, column by column.
bool ControlsMatchTheWorkBar(int bar, int controlFrom, int controlCount) {
  for (int c = 0; c < tune::kBarColumns; ++c)
    for (int p = controlFrom; p < controlFrom + controlCount; ++p)
      if (Bit(bar, c, p) != (((tune::gWorkBar[c][p / 8] >> (p % 8)) & 1) != 0)) return false;
  return true;
}

TEST_F(BarOperationsTest, BulkSetToALastBarPastTheCapacityStopsAtTheCapacity) {
  StartWithOrgan(DemoOrgan(), Answers({"8", "50"}, {"key x", "key Enter"}), 10);
  for (int bar = 1; bar <= 10; ++bar) {
    for (int c = 0; c < 48; ++c) SetBit(bar, c, 39);  // control 3 on, everywhere
    SetBit(bar, 5, 36);                               // a note beside the controls
  }
  ControlPatternInTheWorkBar(37, 4);
  editor::BulkSetControls();
  for (int bar = 8; bar <= 10; ++bar) {
    EXPECT_TRUE(ControlsMatchTheWorkBar(bar, 37, 4)) << bar;
    EXPECT_TRUE(Bit(bar, 5, 36)) << bar;  // the notes stay
    EXPECT_FALSE(Bit(bar, 0, 0)) << bar;  // the work bar's notes do not come
  }
  EXPECT_TRUE(Bit(7, 1, 39));  // bar 7 keeps its own controls
  EXPECT_FALSE(ControlsMatchTheWorkBar(7, 37, 4));
  EXPECT_EQ(ScreenText(12, 16, 29), "TO BULK SET RANK CONTROL ROWS");
  EXPECT_EQ(ScreenText(13, 17, 26), "(brown rows at the bottom)");
  EXPECT_EQ(ScreenText(10, 18, 11), " First Bar ");
  EXPECT_EQ(ScreenText(33, 18, 1), "8");
  EXPECT_EQ(ScreenText(10, 19, 10), " Last Bar ");
  EXPECT_EQ(ScreenText(33, 19, 2), "50");
  EXPECT_EQ(ScreenText(11, 20, 38), "You are about to set every control bit");
  EXPECT_EQ(ScreenText(11, 21, 40), "of those bars to be same as current bar.");
  EXPECT_EQ(ScreenText(11, 22, 28), "Esc to abort. Enter to do it");
  EXPECT_EQ(ScreenAttr(11, 22), 15);
  EXPECT_EQ(ScreenText(8, 24, 1), "\xC8");
}

TEST_F(BarOperationsTest, BulkSetCopiesControlsSpreadOverThreeBytes) {
  StartWithOrgan(ControlsInThreeBytes(), Answers({"1", "3"}, {"key Enter"}), 3);
  ASSERT_EQ(ColumnBytes(), 3);
  for (uint8_t& byte : tune::gBarStore.Bytes) byte = RandomByte();
  const std::vector<uint8_t> before = tune::gBarStore.Bytes;
  ControlPatternInTheWorkBar(4, 20);
  editor::BulkSetControls();
  for (int bar = 1; bar <= 3; ++bar) {
    EXPECT_TRUE(ControlsMatchTheWorkBar(bar, 4, 20)) << bar;
    for (int c = 0; c < 48; ++c) {
      const uint8_t noteBits = StoredColumn(bar, c)[0] & 0x0F;
      EXPECT_EQ(noteBits, before[(bar - 1) * 144 + c * 3] & 0x0F) << bar << "," << c;
    }
  }
}

TEST_F(BarOperationsTest, BulkSetEscAbortsAndOtherKeysWait) {
  StartWithOrgan(DemoOrgan(), Answers({"1", "2"}, {"key Right", "key Space", "key Esc"}), 2);
  ControlPatternInTheWorkBar(37, 4);
  editor::BulkSetControls();
  EXPECT_TRUE(std::all_of(tune::gBarStore.Bytes.begin(), tune::gBarStore.Bytes.end(),
                          [](uint8_t byte) { return byte == 0; }));
}

class BulkSetRefusedTest : public BarOperationsTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BulkSetRefusedTest, ShowsTheMessageAndKeepsTheKeyToItself) {
  StartWithOrgan(DemoOrgan(), Answers(GetParam().answers, {"key Esc"}), 10);
  ControlPatternInTheWorkBar(37, 4);
  editor::BulkSetControls();
  EXPECT_TRUE(std::all_of(tune::gBarStore.Bytes.begin(), tune::gBarStore.Bytes.end(),
                          [](uint8_t byte) { return byte == 0; }));
  EXPECT_EQ(ScreenText(11, 19, 27), "Can`t do that. Press a key.");
  EXPECT_EQ(ScreenAttr(11, 19), 5);
  EXPECT_FALSE(editor::gEditor.HasLastKey);
}

INSTANTIATE_TEST_SUITE_P(Answers, BulkSetRefusedTest,
                         ::testing::Values(RefusedCase{"FirstZero", {"0", "3"}},
                                           RefusedCase{"LastBelowFirst", {"5", "4"}},
                                           RefusedCase{"FirstPastTheCapacity", {"11", "20"}},
                                           RefusedCase{"NotANumber", {"1", "two"}},
                                           RefusedCase{"Empty", {"", "3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarOperationsTest, BulkSetOnAnOrganWithoutControlsShowsNothing) {
  StartWithOrgan(PositionRun(0, 11), {}, 2);  // a key read would use up the script
  editor::BulkSetControls();
  EXPECT_EQ(ScreenText(8, 15, 1), " ");
  EXPECT_EQ(ScreenText(12, 16, 10), std::string(10, ' '));
}

}  // namespace
