// SPDX-License-Identifier: GPL-2.0-or-later
// The routing list screen in-process: its layout, the cursor, F3 and F6, a
// refused value, and what leaving it saves.
#include "transfer/routing_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "midi/midi_settings.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"
#include "transfer/organs.h"
#include "transfer/other_organ.h"
#include "transfer/routing.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

// The other organ: notes 20 to 60 without 25 (41 places), controls 150 and
// 160: 43 entries, 24 in block 0 and 19 in block 1.
const transfer::KeyMap kOther = testsupport::Without(testsupport::MapOfRun(20, 60, {150, 160}), 25);
const transfer::KeyMap kDemo = testsupport::MapOfRun(5, 41, {144, 145, 146, 147});

// An entry as the list shows it: the left column, then the value right-aligned
// in 3 characters with light shades in front.
std::string Shown(const std::string& left, int value) {
  const std::string digits = std::to_string(value);
  return left + std::string(3 - digits.size(), '\xB0') + digits;
}

class RoutingListTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  void TearDown() override {
    platform::SetWorkingFolder(".");
    config::ResetConfig();
    config::ResetDerived();
    transfer::ResetOtherOrgan();
    midi::ResetMidiSettings();
  }
  void Start(const std::vector<std::string>& keys) {
    testsupport::FreshMachine(keys);
    platform::SetWorkingFolder(folder.work.string());
    config::ResetConfig();
    config::gConfig.UsedKeyMap = kDemo;
    config::CountConfiguration();
    config::DeriveTables();
    transfer::gOtherKeyMap = kOther;
    midi::LoadMidiSettings();
  }
  void Run(const std::vector<std::string>& keys) {
    Start(keys);
    transfer::EditRoutingList();
  }
  static uint8_t Entry(int i) { return midi::gMidiSettings.RoutingTable[i]; }
  static transfer::RoutingTable AutoFilled() {
    transfer::RoutingTable table{};
    transfer::AutoFillRouting(kOther, kDemo, table);
    return table;
  }
};

TEST_F(RoutingListTest, NamesMarksValuesAndHelpLines) {
  std::string settings(249, '\0');
  settings[128 + 42] = 120;
  settings[128 + 43] = 77;  // past the list: not shown
  folder.Write("Midiconv.set", settings);
  Start({});
  transfer::DrawRoutingList(false);
  EXPECT_EQ(ScreenText(0, 0, 5), Shown("A ", 0));  // key-frame 20 is an A
  EXPECT_EQ(ScreenAttr(0, 0), 2);
  EXPECT_EQ(ScreenAttr(2, 0), 7);
  EXPECT_EQ(ScreenText(0, 5, 5), Shown("  ", 0));  // 25, which the other organ lacks
  EXPECT_EQ(ScreenText(0, 21, 2), "CM");           // key-frame 41
  EXPECT_EQ(ScreenAttr(0, 21), 2);
  EXPECT_EQ(ScreenAttr(1, 21), 4);
  EXPECT_EQ(ScreenText(10, 0, 5), Shown("A ", 0));   // entry 24, key-frame 44
  EXPECT_EQ(ScreenText(10, 16, 2), "F ");            // entry 40, key-frame 60
  EXPECT_EQ(ScreenText(10, 17, 5), Shown("X ", 0));  // the controls straight after
  EXPECT_EQ(ScreenText(10, 18, 5), "X 120");
  EXPECT_EQ(ScreenText(10, 19, 5), "     ");
  EXPECT_EQ(ScreenText(20, 0, 5), "     ");

  const std::vector<std::string> help = {"THIS LIST IS TO CONVERT MUSIC",
                                         "FROM AN ORGAN OF DIFFERENT",
                                         "CONFIGURATION TO YOURS",
                                         "",
                                         "Left hand green column shows",
                                         "configuration of other organ.",
                                         "Right hand column is the screen",
                                         "position number of your note or",
                                         "control to which each must be",
                                         "routed. Your top note is 1",
                                         "",
                                         "These keys are active....",
                                         std::string(29, '='),
                                         "Arrows move about the screen",
                                         "Figures 0 to 9 setting numbers",
                                         "Enter or Esc when correct.",
                                         "F3 to Auto fill the list",
                                         "F6 to see Document file"};
  for (int row = 0; row < 18; ++row) {
    EXPECT_EQ(ScreenText(47, row, 33), help[row] + std::string(33 - help[row].size(), ' ')) << row;
    if (!help[row].empty()) {
      EXPECT_EQ(ScreenAttr(47, row), row == 17 ? 12 : 2) << row;
    }
  }
  EXPECT_EQ(ScreenText(47, 18, 33), std::string(33, ' '));
}

TEST_F(RoutingListTest, NoMarkWhenPositionFortyOneIsOutsideTheSpan) {
  Start({});
  transfer::gOtherKeyMap = testsupport::MapOfRun(42, 60);
  transfer::DrawRoutingList(false);
  for (int row = 0; row < 24; ++row) EXPECT_NE(ScreenText(1, row, 1), "M") << row;
}

TEST_F(RoutingListTest, TheCursorStaysInsideTheList) {
  Start({"key Up", "key Left", "type 5", "key Right", "type 6", "key Right", "key Down", "type 8",
         "key Left", "type 9", "key Right"});
  // 0 -> 24 -> (48 is past the list) 24 -> 25 -> 1 -> 25.
  EXPECT_THROW(transfer::EditRoutingList(), platform::ScriptUsedUp);
  EXPECT_EQ(Entry(0), 5);
  EXPECT_EQ(Entry(24), 6);
  EXPECT_EQ(Entry(25), 8);
  EXPECT_EQ(Entry(1), 9);

  std::vector<std::string> keys = {"key Right"};
  for (int i = 0; i < 25; ++i) keys.push_back("key Down");  // stops at entry 42
  keys.insert(keys.end(), {"type 3", "key Left", "type 4", "key Right", "key Enter"});
  Run(keys);
  EXPECT_EQ(Entry(42), 3);
  EXPECT_EQ(Entry(18), 4);
}

TEST_F(RoutingListTest, AutoFillKeepsTheCursorAndLosesTheEdits) {
  Run({"type 44", "key Down", "type 50", "key F3", "type 3", "key Enter"});
  transfer::RoutingTable expected = AutoFilled();
  EXPECT_EQ(expected[0], 16);  // key-frame 20 is the demo's column position 15
  EXPECT_EQ(expected[5], 21);  // 25, lacking on the other organ, still routed
  EXPECT_EQ(expected[22], 0);  // 42, below the demo's bottom note
  expected[1] = 3;
  EXPECT_EQ(midi::gMidiSettings.RoutingTable, expected);
  EXPECT_EQ(ScreenText(0, 0, 5), Shown("A ", 16));  // the list drawn again
}

TEST_F(RoutingListTest, AutoFillTwiceIsOnce) {
  Run({"key F3", "key F3", "key Esc"});
  EXPECT_EQ(midi::gMidiSettings.RoutingTable, AutoFilled());
}

TEST_F(RoutingListTest, AValueAboveOneHundredTwentyIsRefused) {
  Run({"type 121", "key Down", "type 120", "key Down", "type 7", "key Enter"});
  EXPECT_EQ(Entry(0), 120);
  EXPECT_EQ(Entry(1), 7);
  bool refused = false;
  for (const auto& tone : platform::TonesSinceDump()) refused |= tone.hz == 500;
  EXPECT_TRUE(refused);
}

TEST_F(RoutingListTest, TheDocumentAndBackToTheList) {
  folder.Write("MIDICONV.DOC", "The routing list\r\n");
  // Esc leaves the document, not the list: the keys after it still act.
  Run({"type 9", "key F6", "key Esc", "key Down", "type 4", "key Enter"});
  EXPECT_EQ(Entry(0), 9);
  EXPECT_EQ(Entry(1), 4);
  EXPECT_EQ(ScreenText(47, 0, 29), "THIS LIST IS TO CONVERT MUSIC");
  EXPECT_EQ(ScreenText(0, 0, 5), Shown("A ", 9));
}

TEST_F(RoutingListTest, LeavingSavesTheWholeSettings) {
  std::string settings(249, '\0');
  settings[0] = 6;
  settings[1] = 56;
  settings[2 + 50] = 17;  // a note map entry
  settings[125] = 3;      // reserved
  settings[128 + 2] = 11;
  folder.Write("Midiconv.set", settings);
  for (const char* leave : {"key Enter", "key Esc"}) {
    Run({"type 12", leave});
    std::string expected = settings;
    expected[128] = 12;
    EXPECT_TRUE(folder.Read("Midiconv.set") == expected) << leave;
    folder.Write("Midiconv.set", settings);
  }
}

}  // namespace
