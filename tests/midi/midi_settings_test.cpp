// SPDX-License-Identifier: GPL-2.0-or-later
// Midiconv.set: the record's layout, loading with its defaults, saving, the
// column bytes of a note map and transposing it.
#include "midi/midi_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

class MidiSettingsTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  void SetUp() override {
    testsupport::FreshMachine();
    platform::SetWorkingFolder(folder.work.string());
    midi::ResetMidiSettings();
  }
  void TearDown() override { platform::SetWorkingFolder("."); }
};

TEST_F(MidiSettingsTest, NoFileGivesTheDefaults) {
  midi::gMidiSettings.NoteMap[5] = 9;
  midi::LoadMidiSettings();
  EXPECT_EQ(midi::gMidiSettings.MidiColumnBytes, 7);
  EXPECT_EQ(midi::gMidiSettings.Reserved, 56);
  const auto bytes = midi::EncodeMidiSettings(midi::gMidiSettings);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.end()), std::vector<uint8_t>(247, 0));
  EXPECT_EQ(platform::TakeIoCode(), 0);  // nothing is left to report
}

TEST_F(MidiSettingsTest, AShortFileFillsTheFrontAndLeavesZeros) {
  folder.Write("Midiconv.set", std::string("\x03\x09\x01\x02\x03\x04\x05\x06\x07\x08", 10));
  midi::LoadMidiSettings();
  const auto& s = midi::gMidiSettings;
  EXPECT_EQ(s.MidiColumnBytes, 3);
  EXPECT_EQ(s.Reserved, 9);
  for (int e = 1; e <= 120; ++e) EXPECT_EQ(s.NoteMap[e - 1], e <= 8 ? e : 0) << e;
  EXPECT_EQ(s.RoutingTable[0], 0);
}

TEST_F(MidiSettingsTest, EveryByteHasItsPlaceAndALongerFileIsReadTo249) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += static_cast<char>(i & 0xFF);
  folder.Write("MIDICONV.SET", file);  // names are matched without regard to case
  midi::LoadMidiSettings();
  const auto& s = midi::gMidiSettings;
  EXPECT_EQ(s.MidiColumnBytes, 0);
  EXPECT_EQ(s.Reserved, 1);
  EXPECT_EQ(s.NoteMap[0], 2);      // entry 1, MIDI note 127
  EXPECT_EQ(s.NoteMap[67], 69);    // entry 68, middle C
  EXPECT_EQ(s.NoteMap[119], 121);  // entry 120, MIDI note 8
  EXPECT_EQ(s.Reserved2[0], 122);
  EXPECT_EQ(s.RoutingTable[0], 128);
  EXPECT_EQ(s.RoutingTable[120], 248);
  const auto bytes = midi::EncodeMidiSettings(s);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file.substr(0, 249));

  midi::SaveMidiSettings();
  EXPECT_EQ(folder.Read("MIDICONV.SET"), file.substr(0, 249));
}

TEST(NoteMapEntries, MidiNotesAndEntries) {
  EXPECT_EQ(midi::NoteMapEntryOf(127), 1);
  EXPECT_EQ(midi::NoteMapEntryOf(60), 68);
  EXPECT_EQ(midi::NoteMapEntryOf(8), 120);
  EXPECT_EQ(midi::NoteMapEntryOf(7), 0);
  EXPECT_EQ(midi::NoteMapEntryOf(0), 0);
}

TEST(NoteMapColumnBytes, FromTheSpanOfNonZeroEntries) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> ranges;  // entries first to last set
    int columnBytes;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"entry 68 only", {{68, 68}}, 1},
      {"entries 20 to 75", {{20, 75}}, 7},
      {"entries 20 to 76", {{20, 76}}, 8},
      {"entries 20 and 75 only", {{20, 20}, {75, 75}}, 7},
      {"the whole map", {{1, 120}}, 15},
      {"the demo organ's 41 notes", {{44, 84}}, 6},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, midi::kNoteMapEntries> map{};
    for (auto [first, last] : c.ranges)
      for (int e = first; e <= last; ++e) map[e - 1] = 100;  // the values do not matter
    EXPECT_EQ(midi::ColumnBytesForNoteMap(map), c.columnBytes) << c.name;
  }
}

TEST(NoteMapTranspose, ValuesMoveAndFallOffTheEnds) {
  std::array<uint8_t, midi::kNoteMapEntries> map{};
  map[0] = 5;
  map[1] = 9;
  map[119] = 3;
  midi::TransposeDown(map);
  EXPECT_EQ(map[0], 9);  // the 5 is lost
  EXPECT_EQ(map[118], 3);
  EXPECT_EQ(map[119], 0);
  midi::TransposeUp(map);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 9);
  EXPECT_EQ(map[119], 3);
  map[119] = 4;
  midi::TransposeUp(map);
  EXPECT_EQ(map[2], 9);
  EXPECT_EQ(map[119], 0);  // the old 3 moved off the end, the 4 with it
}

}  // namespace
