// SPDX-License-Identifier: GPL-2.0-or-later
// --convert --repair of a MIDI file longer than the bar store: the music
// written is the music that converting and then --repair gives, byte for
// byte, and no bar is mended by clock ticks the tune does not have.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "midi/midi_builder.h"

using namespace testsupport;

namespace {

// 1,600 quarter notes of middle C in 4/4 at 96 ticks a quarter, each `held`
// ticks on and the rest of its quarter off: 400 bars, 80 more than the
// header has clock ticks for.
std::string RepeatedNotes(int held) {
  TrackBytes track;
  track.TimeSignature(0, 4, 2);
  for (int n = 0; n < 1600; ++n) track.On(n == 0 ? 0 : 96 - held, 60).Off(held, 60);
  track.End();
  return MidiFileBytes(0, 96, {track});
}

// Columns whose length follows the clock ticks (1 mm a tick), so that a bar
// read with other ticks than its own has other gaps.
constexpr const char* kProfile =
    "[book]\n"
    "speed = 100\n"
    "tick-ms = 10\n"
    "min-gap = 10\n"
    "min-hole = 2\n";

struct LongCase {
  const char* name;
  int held;  // ticks of 96 a note sounds
  const char* repaired;
};

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertRepairLongTune : public ::testing::TestWithParam<LongCase> {};

TEST_P(ConvertRepairLongTune, WritesWhatConvertingAndThenRepairingWrites) {
  TempFolder folder;
  for (const char* name : {"TUNEWERK.CON", "Midiconv.set"}) folder.Write(name, DemoFile(name));
  folder.Write("TUNEWERK.INI", kProfile);
  folder.Write("long.mid", RepeatedNotes(GetParam().held));

  auto run = RunProgramRaw(folder, {"--convert", "long.mid", "PLAIN"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(folder.Read("PLAIN.exp").size(), 385u + 400 * 48 * 6);
  run = RunProgramRaw(folder, {"--repair", "PLAIN"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  run = RunProgramRaw(folder, {"--convert", "long.mid", "MENDED", "--repair"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(std::string(GetParam().repaired) +
                         "\n"
                         "Bars 321 to 400, past the bar store, are left as converted, as "
                         "--repair leaves them\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(folder.Read("MENDED.exp") == folder.Read("PLAIN.exp"));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, ConvertRepairLongTune,
    ::testing::Values(
        // Gaps of 3 columns of 7 ticks, 21 mm: nothing to mend in any bar.
        LongCase{"GapsThatHold", 72,
                 "Repaired 0 gaps of the book (0 columns of holes shortened), 0 not mended"},
        // Gaps of one column, 7 mm: every gap of the 320 bars the store holds, and the
        // one into bar 321 left alone as --repair leaves it.
        LongCase{"GapsTooShort", 88,
                 "Repaired 1279 gaps of the book (1279 columns of holes shortened), 0 not "
                 "mended"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
