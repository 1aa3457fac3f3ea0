// SPDX-License-Identifier: GPL-2.0-or-later
// The demo folder's MIDI settings and MIDI file: the note map typed through
// the note map screen files the demo's Midiconv.set byte for byte, and the
// demo tune converts into a tune of the demo organ.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

TEST(MidiDemo, TheNoteMapTypedOnTheScreenIsTheDemoSettingsFile) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("daisy.mid", DemoFile("daisy.mid"));
  auto run = RunProgram(folder, ScriptFileLines("tests/e2e/scripts/midi_demo_note_map.script"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(folder.Read("Midiconv.set") == DemoFile("Midiconv.set"));

  // The command converts the same file into the same bytes.
  TempFolder other;
  for (const char* name : {"TUNEWERK.CON", "Midiconv.set", "daisy.mid"})
    other.Write(name, DemoFile(name));
  auto command = RunProgramRaw(other, {"--convert", "daisy.mid"});
  ASSERT_EQ(command.exitCode, 0) << command.err;
  EXPECT_TRUE(other.Read("daisy.exp") == folder.Read("daisy.exp"));
}

TEST(MidiDemo, TheDemoTuneIsATuneOfTheDemoOrgan) {
  TempFolder folder;
  for (const char* name : {"TUNEWERK.CON", "Midiconv.set", "daisy.mid"})
    folder.Write(name, DemoFile(name));
  auto run = RunProgramRaw(folder, {"--convert", "daisy.mid"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("Column bytes"), std::string::npos) << run.out;  // the organ's B
  EXPECT_NE(run.out.find("Measure is      3 / 4\n"), std::string::npos) << run.out;

  const std::string tune = folder.Read("daisy.exp");
  constexpr size_t kBarBytes = 48 * 6;
  ASSERT_GT(tune.size(), 385u);
  ASSERT_EQ((tune.size() - 385) % kBarBytes, 0u);
  const size_t bars = (tune.size() - 385) / kBarBytes;
  EXPECT_EQ(bars, 17u);
  EXPECT_EQ(tune[382], 1);  // three beats a bar
  // The demo organ has positions 0 to 40 (37 notes, 4 controls): nothing
  // beyond them sounds, and every bar of the waltz has its notes.
  std::set<int> places;
  for (size_t bar = 0; bar < bars; ++bar) {
    int sounding = 0;
    for (size_t column = 0; column < 48; ++column) {
      const size_t at = 385 + bar * kBarBytes + column * 6;
      EXPECT_EQ(static_cast<uint8_t>(tune[at + 5]) & 0xFE, 0) << bar << " " << column;
      for (size_t i = 0; i < 6; ++i) sounding += tune[at + i] != 0;
      for (int p = 0; p < 48; ++p)
        if ((tune[at + p / 8] >> (p % 8)) & 1) places.insert(p);
    }
    EXPECT_GT(sounding, 0) << "bar " << bar + 1;
  }
  // Every note of the waltz (C3 to G5) at its own pitch: MIDI note m on the
  // organ's place 84 - m (its top note is C6, MIDI note 84).
  std::set<int> expected;
  for (int m : {48, 50, 52, 53, 54, 55, 57, 59, 60, 62, 67, 69, 71, 72, 74, 76, 79})
    expected.insert(84 - m);
  EXPECT_EQ(places, expected);
  auto info = RunProgramRaw(folder, {"--info", "daisy.mid"});
  EXPECT_NE(info.out.find("Notes: 102 from C3 (48) to G5 (79), on channels 1 and 2\n"),
            std::string::npos)
      << info.out;
}

}  // namespace
