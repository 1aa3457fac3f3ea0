// SPDX-License-Identifier: GPL-2.0-or-later
// The new-tune settings dialogs, and a loaded header with values no dialog
// gives.
#include "editor/open_tune.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/organ_setup.h"
#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "tune/header_repair.h"

using namespace testsupport;

namespace {

class OpenTuneTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetOrganAndStore(); }
};

std::vector<std::string> Keys(const std::vector<std::string>& names) {
  std::vector<std::string> script;
  for (const std::string& name : names) script.push_back("key " + name);
  return script;
}

// --- ChooseBarDivisions and ChooseKey ---------------------------------------

struct ChoiceCase {
  std::vector<std::string> keys;
  int choice;
};

// The keys of a case joined: "RightRightEnter".
std::string CaseName(const ::testing::TestParamInfo<ChoiceCase>& info) {
  std::string name;
  for (const std::string& key : info.param.keys) name += key;
  return name + std::to_string(info.index);
}

class BarDivisionsTest : public OpenTuneTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(BarDivisionsTest, ArrowsMoveWithinOneToThreeUntilEnterOrEsc) {
  StartWithOrgan(DemoOrgan(), Keys(GetParam().keys));
  editor::ChooseBarDivisions();
  const int divisions = GetParam().choice;
  EXPECT_EQ(tune::gTuneHeader.BarDivisions, divisions);
  // The choices in white, the one chosen again in light magenta.
  EXPECT_EQ(ScreenText(20, 6, 4), "    ");
  EXPECT_EQ(ScreenText(29, 6, 6), " 3    ");
  EXPECT_EQ(ScreenText(38, 6, 6), " 2    ");
  EXPECT_EQ(ScreenText(47, 6, 6), " 4    ");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ScreenAttr(20 + 9 * i, 6), i == divisions ? 13 : 15);
}

INSTANTIATE_TEST_SUITE_P(Keys, BarDivisionsTest,
                         ::testing::Values(ChoiceCase{{"Enter"}, 1},
                                           ChoiceCase{{"Right", "Right", "Enter"}, 3},
                                           ChoiceCase{{"Right", "Right", "Right", "Enter"}, 3},
                                           ChoiceCase{{"Left", "Esc"}, 1},
                                           ChoiceCase{{"Right", "Left", "Right", "Esc"}, 2},
                                           // The arrows' scan codes are the letters K and M.
                                           ChoiceCase{{"M", "M", "K", "Enter"}, 2},
                                           ChoiceCase{{"x", "Space", "Right", "Enter"}, 2}),
                         CaseName);

TEST_F(OpenTuneTest, BarDivisionsShowTheirHeadings) {
  StartWithOrgan(DemoOrgan(), Keys({"Enter"}));
  editor::ChooseBarDivisions();
  EXPECT_EQ(ScreenText(18, 2, 1), "\xC9");
  EXPECT_EQ(ScreenText(60, 8, 1), "\xBC");
  EXPECT_EQ(ScreenText(27, 3, 27), "Data is needed for new file");
  EXPECT_EQ(ScreenAttr(27, 3), 14);
  EXPECT_EQ(ScreenText(27, 4, 28), "Choose tempo,(bar divisions)");
  EXPECT_EQ(ScreenAttr(27, 4), 107);
}

class KeyChoiceTest : public OpenTuneTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(KeyChoiceTest, ArrowsMoveWithinTheTenKeys) {
  StartWithOrgan(DemoOrgan(), Keys(GetParam().keys));
  editor::ChooseKey();
  const int key = GetParam().choice;
  EXPECT_EQ(tune::gTuneHeader.KeyIndex, key);
  EXPECT_EQ(ScreenText(28, 8, 12), " Choose Key ");
  EXPECT_EQ(ScreenAttr(28, 8), 107);
  EXPECT_EQ(ScreenText(20, 9, 3), " C ");
  EXPECT_EQ(ScreenText(65, 9, 4), " Gf ");
  for (int a = 0; a < 10; ++a) EXPECT_EQ(ScreenAttr(20 + 5 * a + 1, 9), a == key ? 13 : 15) << a;
}

std::vector<std::string> Rights(int count, const std::string& end) {
  std::vector<std::string> keys(static_cast<size_t>(count), "Right");
  keys.push_back(end);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyChoiceTest,
                         ::testing::Values(ChoiceCase{{"Left", "Enter"}, 0},
                                           ChoiceCase{Rights(9, "Enter"), 9},
                                           ChoiceCase{Rights(12, "Esc"), 9},
                                           ChoiceCase{{"Right", "Right", "Left", "Esc"}, 1}),
                         CaseName);

TEST_F(OpenTuneTest, KeyStartsFromTheTunesKey) {
  StartWithOrgan(DemoOrgan(), Keys({"Left", "Enter"}));
  tune::gTuneHeader.KeyIndex = 5;
  editor::ChooseKey();
  EXPECT_EQ(tune::gTuneHeader.KeyIndex, 4);
}

// --- SetClockTicks ----------------------------------------------------------

std::vector<uint8_t> TicksTable() {
  return std::vector<uint8_t>(tune::gTuneHeader.ClockTicks.begin(),
                              tune::gTuneHeader.ClockTicks.end());
}

TEST_F(OpenTuneTest, TicksForAllBarsSetEveryEntryAndTheAllBarsTicks) {
  StartWithOrgan(DemoOrgan(), {"type 12", "key Enter", "key a"}, 10);
  editor::SetClockTicks();
  EXPECT_EQ(TicksTable(), std::vector<uint8_t>(320, 12));  // also above the bar capacity
  EXPECT_EQ(tune::gTuneHeader.AllBarsTicks, 12);
  EXPECT_EQ(ScreenText(7, 9, 1), "\xC9");
  EXPECT_EQ(ScreenText(73, 18, 1), "\xBC");
  EXPECT_EQ(ScreenText(10, 10, 24), "TO SET/RESET CLOCK TICKS");
  EXPECT_EQ(ScreenAttr(10, 10), 14);
  EXPECT_EQ(ScreenText(8, 11, 40), " Will use value in current bar which is ");
  EXPECT_EQ(ScreenText(8, 12, 58), " Set the CLOCKTICKS in All bars or Some ? (A or S or Esc) ");
  EXPECT_EQ(ScreenAttr(8, 12), 2);
}

TEST_F(OpenTuneTest, TicksForSomeBarsSetOnlyThoseAndTheRangeIsKept) {
  StartWithOrgan(DemoOrgan(),
                 {"type 12", "key Enter", "key s", "type 5", "key Enter", "type 8", "key Enter",
                  // The second use keeps bars 5 to 8 and the current bar's 12.
                  "type 20", "key Enter", "key S", "key Enter", "key Enter"},
                 10);
  editor::SetClockTicks();
  std::vector<uint8_t> expected(320, 7);
  for (int bar = 5; bar <= 8; ++bar) expected[bar - 1] = 12;
  EXPECT_EQ(TicksTable(), expected);
  EXPECT_EQ(tune::gTuneHeader.AllBarsTicks, 0);
  EXPECT_EQ(ScreenText(10, 13, 19), " First Bar Number ?");
  EXPECT_EQ(ScreenText(10, 14, 18), " Last Bar Number ?");
  EXPECT_EQ(ScreenText(32, 14, 1), "8");

  editor::SetClockTicks();
  for (int bar = 5; bar <= 8; ++bar) expected[bar - 1] = 20;
  EXPECT_EQ(TicksTable(), expected);
}

TEST_F(OpenTuneTest, TicksStartFromTheCurrentBarsValue) {
  StartWithOrgan(DemoOrgan(), {"key Enter", "key A"}, 10);
  tune::gCurrentBar = 3;
  tune::ClockTicks(3) = 33;
  editor::SetClockTicks();
  EXPECT_EQ(TicksTable(), std::vector<uint8_t>(320, 33));
  EXPECT_EQ(ScreenText(60, 11, 2), "33");
}

TEST_F(OpenTuneTest, LastBarBelowTheFirstChangesNothing) {
  StartWithOrgan(
      DemoOrgan(),
      {"type 12", "key Enter", "key S", "type 8", "key Enter", "type 5", "key Enter", "key x"}, 10);
  editor::SetClockTicks();
  EXPECT_EQ(TicksTable(), std::vector<uint8_t>(320, 7));
  EXPECT_EQ(ScreenText(11, 17, 27), "Can`t do that. Press a key.");
  EXPECT_EQ(ScreenAttr(11, 17), 5);
  EXPECT_FALSE(editor::gEditor.HasLastKey);
}

TEST_F(OpenTuneTest, EscDropsTheValueAndKeysWithoutACharacterAreNoLetters) {
  // F7 and Del bring the scan codes of "A" and "S"; they answer nothing.
  StartWithOrgan(DemoOrgan(), {"type 12", "key Enter", "key F7", "key Del", "key Esc"}, 10);
  editor::SetClockTicks();
  EXPECT_EQ(TicksTable(), std::vector<uint8_t>(320, 7));
  EXPECT_EQ(tune::gTuneHeader.AllBarsTicks, 0);
}

// --- A loaded header repaired -----------------------------------------------

struct RepairCase {
  const char* name;
  uint8_t key, divisions, ticksOfBar320;
  uint8_t keyAfter, divisionsAfter, ticksAfter;
  bool repaired;
};

class HeaderRepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(HeaderRepairTest, BringsEachValueToTheNearestValidOne) {
  const RepairCase& c = GetParam();
  tune::TuneHeader header;
  header.Title = "Kept";
  header.KeyIndex = c.key;
  header.BarDivisions = c.divisions;
  header.ClockTicks[319] = c.ticksOfBar320;
  header.ClockTicks[0] = 150;  // no dialog gives it, but it is a duration all the same
  EXPECT_EQ(tune::RepairTuneHeader(header), c.repaired);
  EXPECT_EQ(header.KeyIndex, c.keyAfter);
  EXPECT_EQ(header.BarDivisions, c.divisionsAfter);
  EXPECT_EQ(header.ClockTicks[319], c.ticksAfter);
  EXPECT_EQ(header.ClockTicks[0], 150);
  EXPECT_EQ(header.Title, "Kept");
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderRepairTest,
                         ::testing::Values(RepairCase{"Valid", 9, 3, 1, 9, 3, 1, false},
                                           RepairCase{"KeyTen", 10, 1, 7, 9, 1, 7, true},
                                           RepairCase{"KeyTwoFiftyFive", 255, 2, 7, 9, 2, 7, true},
                                           RepairCase{"DivisionsZero", 0, 0, 7, 0, 1, 7, true},
                                           RepairCase{"DivisionsFour", 0, 4, 7, 0, 3, 7, true},
                                           RepairCase{"TicksZero", 0, 1, 0, 0, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenTuneTest, APickedTuneWithABadHeaderOpensRepairedWithANotice) {
  TempFolder folder;
  StartWithOrgan(DemoOrgan(), {"key Enter"});
  platform::SetWorkingFolder(folder.work.string());
  std::string file(385, '\0');
  file[0] = 4;
  file.replace(1, 4, "Reel");
  for (int i = 0; i < 320; ++i) file[62 + i] = 9;
  file[62 + 4] = 0;  // bar 5
  file[382] = 7;
  file[384] = 12;
  folder.Write("WALTZING.exp", file);
  folder.Write("TEMPDIRE", "WALTZING.EXP\r\n");
  // The notice waits for a key, which the script does not have.
  EXPECT_THROW(editor::OpenTune(), platform::ScriptUsedUp);
  EXPECT_EQ(tune::gTuneName, "WALTZING");
  EXPECT_EQ(tune::gTuneHeader.Title, "Reel");
  EXPECT_EQ(tune::gTuneHeader.KeyIndex, 9);
  EXPECT_EQ(tune::gTuneHeader.BarDivisions, 3);
  EXPECT_EQ(tune::ClockTicks(5), 1);
  EXPECT_EQ(tune::ClockTicks(6), 9);
  EXPECT_EQ(ScreenText(15, 6, 38), "Bad tune header repaired. Press a key.");
  EXPECT_EQ(ScreenAttr(15, 6), 5);
  EXPECT_EQ(folder.Read("WALTZING.exp"), file);  // nothing written until the save
}

}  // namespace
