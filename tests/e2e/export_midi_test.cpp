// SPDX-License-Identifier: GPL-2.0-or-later
// --export-midi on the real binary, with the demo organ: a tune exported and
// converted back with --convert gives the same columns for its notes byte
// for byte; the tick length sets the tempo; what cannot be exported is said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

constexpr int kB = 6;             // the demo organ: 37 notes from position 17, 4 controls
constexpr int kTopPosition = 17;  // column position 0
constexpr int kNotes = 37;

std::string Header(const std::vector<int>& ticks, int barDivisions, int key) {
  std::string h(385, '\0');
  h[0] = 9;
  h.replace(1, 9, "Round way");
  h[41] = 17;
  h.replace(42, 17, "Demo 37-key organ");
  for (int i = 0; i < 320; ++i)
    h[62 + i] = static_cast<char>(i < static_cast<int>(ticks.size()) ? ticks[i] : 7);
  h[382] = static_cast<char>(barDivisions);
  h[384] = static_cast<char>(key);
  return h;
}

struct Bars {
  std::string bytes;
  explicit Bars(int count) : bytes(static_cast<size_t>(count * 48 * kB), '\0') {}
  // Column position p (notes 0 to 36, controls 37 to 40) from column `from`
  // to `to` of the whole tune, counted from 0.
  void Hold(int p, int from, int to) {
    for (int c = from; c <= to; ++c) bytes[c * kB + p / 8] |= static_cast<char>(1 << (p % 8));
  }
  std::string WithoutControls() const {
    std::string notes = bytes;
    for (size_t c = 0; c < notes.size() / kB; ++c)
      for (int p = kNotes; p < 48; ++p) notes[c * kB + p / 8] &= static_cast<char>(~(1 << (p % 8)));
    return notes;
  }
};

// Each exported note back to its column position (MIDI note m is key-frame
// position 101 - m), six column bytes; MIDI notes 36 to 39, the controls, to none.
std::string RoundTripSettings() {
  std::string s(249, '\0');
  s[0] = kB;
  for (int p = 0; p < kNotes; ++p) {
    const int midi = 101 - (kTopPosition + p);
    s[1 + (128 - midi)] = static_cast<char>(p + 1);
  }
  return s;
}

// Three bars of other clock ticks: notes held across bar lines, chords, the
// top and bottom notes, controls on and off; the last column sounds.
Bars ThreeBars() {
  Bars bars(3);
  bars.Hold(0, 0, 5);      // the top C
  bars.Hold(36, 0, 47);    // the bottom C through bar 1
  bars.Hold(12, 40, 60);   // across the first bar line
  bars.Hold(16, 40, 60);   // with its chord
  bars.Hold(19, 44, 100);  // across the second
  bars.Hold(24, 61, 61);   // one column
  bars.Hold(24, 63, 63);   // and again after a gap
  bars.Hold(30, 96, 143);  // to the end of the tune
  bars.Hold(37, 0, 143);   // control 1 on throughout
  bars.Hold(40, 50, 52);   // control 4 briefly
  return bars;
}

TEST(ExportMidi, RoundTripThroughConvertGivesTheColumnsBack) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const Bars bars = ThreeBars();
  folder.Write("ROUND.exp", Header({7, 20, 100}, 3, 8) + bars.bytes);
  folder.Write("Midiconv.set", RoundTripSettings());

  auto exported = RunProgramRaw(folder, {"--export-midi", "ROUND"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  EXPECT_EQ(exported.out,
            "ROUND.mid: 3 bars, 8 notes, 2 controls on, 1:01.0 at 10 ms a clock tick (" +
                std::to_string(folder.Read("ROUND.mid").size()) + " bytes)\n");
  const std::string mid = folder.Read("ROUND.mid");
  // Format 1, two tracks (tempo map, notes: without a profile the controls
  // are silent and have no track), 96 ticks a quarter.
  EXPECT_EQ(mid.substr(0, 14), std::string("MThd\0\0\0\6\0\1\0\2\0\x60", 14));

  auto converted = RunProgramRaw(folder, {"--convert", "ROUND.mid", "BACK"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  // Key D and four beats come back; the title, configuration name and clock
  // ticks are those every conversion writes. The note-off in the last column
  // ends the music on the bar line, so a bar of fill follows.
  std::string expected(385, '\0');
  expected[0] = 7;
  expected.replace(1, 7, "No Name");
  for (int i = 62; i < 382; ++i) expected[i] = 7;
  expected[382] = 3;
  expected[384] = 8;
  expected += bars.WithoutControls() + std::string(48 * kB, '\0');
  const std::string back = folder.Read("BACK.exp");
  ASSERT_EQ(back.size(), expected.size());
  EXPECT_TRUE(back == expected) << "the converted bars differ from the exported ones";
}

TEST(ExportMidi, TickLengthSetsTheTempo) {
  TempFolder folder;
  WithDemoOrgan(folder);
  Bars bars(1);
  bars.Hold(0, 0, 0);
  folder.Write("T.exp", Header({7}, 3, 0) + bars.bytes);
  auto run = RunProgramRaw(folder, {"--organ-tick-ms", "25", "--export-midi", "t.exp", "OUT.MID"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 12 columns of 7 ticks of 25 ms: 2,100,000 microseconds a quarter, 0x200B20.
  EXPECT_NE(folder.Read("OUT.MID").find(std::string("\xFF\x51\x03\x20\x0B\x20", 6)),
            std::string::npos);
  EXPECT_NE(run.out.find("0:08.4 at 25 ms a clock tick"), std::string::npos) << run.out;
}

TEST(ExportMidi, WhatCannotBeExportedIsSaid) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool organ;
    int code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no tune named", {"--export-midi"}, true, 2, "usage: tunewerk --export-midi"},
      {"a path", {"--export-midi", "../TUNE"}, true, 2, "../TUNE is not a tune name"},
      {"an output in a folder that is not there",
       {"--export-midi", "TUNE", "sub/x.mid"},
       true,
       1,
       "sub/x.mid: Path not found"},
      {"an output path of another kind",
       {"--export-midi", "TUNE", "../TUNE.exp"},
       true,
       2,
       "../TUNE.exp: --export-midi writes a MIDI file, whose name ends in .mid"},
      {"no organ", {"--export-midi", "EMPTY"}, false, 1, "TUNEWERK.CON: File not found."},
      {"no such tune", {"--export-midi", "NONE"}, true, 1, "NONE.exp: File not found."},
      {"another organ's tune",
       {"--export-midi", "OTHER"},
       true,
       1,
       "OTHER.exp does not fit this organ"},
      {"a tune of no bars",
       {"--export-midi", "EMPTY"},
       true,
       1,
       "EMPTY.exp holds no bars: no MIDI file written"},
      {"TUNE.mid is there",
       {"--export-midi", "TUNE"},
       true,
       2,
       "TUNE.mid is there already (a MIDI file a tune may come from)"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.organ) WithDemoOrgan(folder);
    folder.Write("TUNE.exp", Header({7}, 3, 0) + Bars(1).bytes);
    folder.Write("OTHER.exp", Header({7}, 3, 0) + std::string(48 * 5, '\0'));
    folder.Write("EMPTY.exp", Header({7}, 3, 0));
    folder.Write("tune.mid", "the MIDI file the tune was made from");
    auto run = RunProgramRaw(folder, c.args);
    EXPECT_EQ(run.exitCode, c.code) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(folder.Read("tune.mid"), "the MIDI file the tune was made from") << c.what;
    EXPECT_FALSE(folder.Exists("NONE.mid") || folder.Exists("OTHER.mid") ||
                 folder.Exists("EMPTY.mid"))
        << c.what;
  }
}

TEST(ExportMidi, ANamedOutputIsReplaced) {
  TempFolder folder;
  WithDemoOrgan(folder);
  Bars bars(1);
  bars.Hold(3, 0, 47);
  folder.Write("TUNE.exp", Header({7}, 3, 0) + bars.bytes);
  folder.Write("tune.mid", "old");
  auto run = RunProgramRaw(folder, {"--export-midi", "TUNE", "tune.mid", "--replace"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("tune.mid").substr(0, 4), "MThd");
}

// A MIDI file that is there, named or not, is a file a tune may come from:
// without --replace it is left as it is.
TEST(ExportMidi, AMidiFileThatIsThereIsWrittenOverOnlyWithReplace) {
  TempFolder folder;
  WithDemoOrgan(folder);
  Bars bars(1);
  bars.Hold(3, 0, 47);
  folder.Write("TUNE.exp", Header({7}, 3, 0) + bars.bytes);
  const std::string daisy = TempFolder::ReadPath(SourcePath("examples/demo/daisy.mid"));
  folder.Write("daisy.mid", daisy);
  folder.Write("TUNE.mid", "old");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--export-midi", "TUNE", "daisy.mid"},
        std::vector<std::string>{"--export-midi", "TUNE", "DAISY.MID"},
        std::vector<std::string>{"--export-midi", "TUNE"},
        std::vector<std::string>{"--export-midi", "TUNE", "TUNE.mid"}}) {
    const auto run = RunProgramRaw(folder, args);
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_NE(run.err.find("give --replace"), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder.Read("daisy.mid"), daisy);
  EXPECT_EQ(folder.Read("TUNE.mid"), "old");
}

}  // namespace
