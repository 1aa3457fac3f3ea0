// SPDX-License-Identifier: GPL-2.0-or-later
// The note map screen in-process: its layout, the cursor, typed values,
// transposing, and what leaving it saves.
#include "midi/note_map_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_settings.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

class NoteMapScreenTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  void TearDown() override { platform::SetWorkingFolder("."); }
  void Run(const std::vector<std::string>& keys) {
    testsupport::FreshMachine(keys);
    platform::SetWorkingFolder(folder.work.string());
    midi::LoadMidiSettings();
    midi::EditNoteMap();
  }
  static uint8_t Entry(int e) { return midi::gMidiSettings.NoteMap[e - 1]; }
};

TEST_F(NoteMapScreenTest, LayoutOfAnEmptyMap) {
  testsupport::FreshMachine({});
  platform::SetWorkingFolder(folder.work.string());
  midi::LoadMidiSettings();
  EXPECT_THROW(midi::EditNoteMap(), platform::ScriptUsedUp);
  EXPECT_EQ(ScreenText(47, 0, 25), "THIS LIST IS TO CORRELATE");
  EXPECT_EQ(ScreenText(47, 2, 28), std::string(28, '='));
  EXPECT_EQ(ScreenText(47, 12, 29), std::string(29, '='));
  EXPECT_EQ(ScreenText(47, 18, 29), "F4 to transpose down a semitn");
  EXPECT_EQ(ScreenAttr(47, 18), 2);
  EXPECT_EQ(ScreenText(47, 16, 23), "F6 to see Document file");
  EXPECT_EQ(ScreenAttr(47, 16), 12);
  // Block 0 starts at MIDI note 127, a G; block 4 ends at MIDI note 8, a G#.
  EXPECT_EQ(ScreenText(0, 0, 5),
            "G \xB0\xB0"
            "0");
  EXPECT_EQ(ScreenAttr(0, 0), 2);
  EXPECT_EQ(ScreenAttr(2, 0), 7);
  EXPECT_EQ(ScreenText(36, 23, 5),
            "G#\xB0\xB0"
            "0");
  EXPECT_EQ(ScreenText(9, 7, 2), "C ");
  EXPECT_EQ(ScreenText(18, 19, 2), "Cm");
  EXPECT_EQ(ScreenAttr(18, 19), 5);
  EXPECT_EQ(ScreenText(27, 19, 2), "C ");
}

TEST_F(NoteMapScreenTest, LeavingAnEmptyMapSavesNothing) {
  Run({"key Enter"});
  EXPECT_FALSE(folder.Exists("Midiconv.set"));
  EXPECT_EQ(midi::gMidiSettings.MidiColumnBytes, 7);
}

TEST_F(NoteMapScreenTest, MiddleCAloneGivesOneColumnByte) {
  std::vector<std::string> keys = {"key Right", "key Right"};
  for (int i = 0; i < 19; ++i) keys.push_back("key Down");
  keys.insert(keys.end(), {"type 1", "key Esc"});
  Run(keys);
  EXPECT_EQ(Entry(68), 1);
  EXPECT_EQ(midi::gMidiSettings.MidiColumnBytes, 1);
  const std::string file = folder.Read("Midiconv.set");
  ASSERT_EQ(file.size(), 249u);
  EXPECT_EQ(file[0], 1);
  EXPECT_EQ(file[1], 56);  // the default reserved byte is filed too
  EXPECT_EQ(file[69], 1);
}

TEST_F(NoteMapScreenTest, TheCursorStaysInTheGrid) {
  // Up and Left from the top left, then past the far right and the bottom.
  std::vector<std::string> keys = {"key Up", "key Left", "type 1"};
  for (int i = 0; i < 6; ++i) keys.push_back("key Right");
  keys.push_back("type 2");
  for (int i = 0; i < 26; ++i) keys.push_back("key Down");
  keys.insert(keys.end(), {"type 3", "key Enter"});
  Run(keys);
  EXPECT_EQ(Entry(1), 1);
  EXPECT_EQ(Entry(97), 2);   // block 4, row 0
  EXPECT_EQ(Entry(120), 3);  // block 4, row 23
  EXPECT_EQ(midi::gMidiSettings.MidiColumnBytes, 15);
}

TEST_F(NoteMapScreenTest, AValueAbove127IsRefusedAndTheCursorStays) {
  Run({"type 200", "key Down", "type 12", "key Down", "type 4", "key Enter"});
  EXPECT_EQ(Entry(1), 12);
  EXPECT_EQ(Entry(2), 4);
}

TEST_F(NoteMapScreenTest, F4AndF5TransposeAndRedraw) {
  std::string file(249, '\0');
  file[0] = 1;
  file[2] = 5;  // entry 1
  file[3] = 9;  // entry 2
  folder.Write("Midiconv.set", file);
  Run({"key F4", "key Enter"});
  EXPECT_EQ(Entry(1), 9);
  EXPECT_EQ(ScreenText(2, 0, 3),
            "\xB0\xB0"
            "9");
  EXPECT_EQ(Entry(2), 0);
  EXPECT_EQ(midi::gMidiSettings.MidiColumnBytes, 1);

  Run({"key F5", "key F5", "key Enter"});
  EXPECT_EQ(Entry(1), 0);
  EXPECT_EQ(Entry(3), 9);
  EXPECT_EQ(ScreenText(2, 2, 3),
            "\xB0\xB0"
            "9");
}

// F2 turns restriking on and off for the conversion that follows, shown
// below the help lines; the map and its file are not touched.
TEST_F(NoteMapScreenTest, F2TurnsRestrikingOnAndOff) {
  midi::gRestrike = false;
  Run({"key F2", "key Enter"});
  EXPECT_TRUE(midi::gRestrike);
  EXPECT_EQ(ScreenText(47, 20, 24), "F2 restrike repeats: on ");
  EXPECT_EQ(ScreenAttr(47, 20), 2);
  EXPECT_FALSE(folder.Exists("Midiconv.set"));
  Run({"key F2", "key Enter"});
  EXPECT_FALSE(midi::gRestrike);
  EXPECT_EQ(ScreenText(47, 20, 24), "F2 restrike repeats: off");
}

TEST_F(NoteMapScreenTest, F6ShowsTheDocumentAndComesBack) {
  folder.Write("MIDICONV.DOC", "THE MIDI DOCUMENT\r\n");
  testsupport::FreshMachine({"key F6", "key Esc", "type 7"});
  platform::SetWorkingFolder(folder.work.string());
  midi::LoadMidiSettings();
  EXPECT_THROW(midi::EditNoteMap(), platform::ScriptUsedUp);
  EXPECT_EQ(ScreenText(47, 0, 25), "THIS LIST IS TO CORRELATE");
  EXPECT_EQ(Entry(1), 0);  // not stored before the field ends
  EXPECT_EQ(ScreenText(2, 0, 3),
            "\xB0\xB0"
            "7");
}

}  // namespace
