// SPDX-License-Identifier: GPL-2.0-or-later
// Arranging a song for a small organ as the conversion does it: a repeated
// note restruck (its earlier hole ended early by the gap) or counted as
// merged, notes folded by octaves, and the counts of what the organ loses.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "midi/conversion_fixture.h"
#include "midi/convert_song.h"
#include "support/test_names.h"

using testsupport::Runs;
using testsupport::RunsOf;
using testsupport::SmallMap;

namespace {

// 96 ticks a quarter, 4/4: 8 ticks a column at Spreader 48.
midi::MidiSong Song(std::vector<midi::MidiNote> notes) {
  midi::MidiSong song;
  song.TicksPerQuarter = 96;
  song.HasTimeSignature = true;
  song.Notes = std::move(notes);
  return song;
}

midi::MidiNote On(uint64_t tick, int note, int channel = 0) {
  return {tick, static_cast<uint8_t>(note), 64, static_cast<uint8_t>(channel)};
}
midi::MidiNote Off(uint64_t tick, int note, int channel = 0) {
  return {tick, static_cast<uint8_t>(note), 0, static_cast<uint8_t>(channel)};
}

// MIDI 48 (below) folds onto 60, MIDI 76 (above) onto 64; 61 has no octave on
// the organ.
std::array<uint8_t, 128> Folds() {
  std::array<uint8_t, 128> folds{};
  folds[48] = 1;
  folds[76] = 3;
  return folds;
}

struct Counts {
  int64_t outside, drums, merged, restruck, folded;
};

struct Case {
  const char* name;
  std::vector<midi::MidiNote> notes;
  bool restrike;
  int gap;
  bool fold;
  Runs music;
  Counts counts;
};

class Arranging : public ::testing::TestWithParam<Case> {};

TEST_P(Arranging, HolesAndCounts) {
  const Case& k = GetParam();
  const midi::MidiSettings settings = SmallMap();
  const std::array<uint8_t, 128> folds = Folds();
  midi::ConversionSetup setup{&settings, 48, 2, midi::kMaxConvertedBars};
  setup.Restrike = k.restrike;
  setup.RestrikeGap = k.gap;
  setup.Folds = k.fold ? &folds : nullptr;
  setup.NoteSpan = 2;  // position 2 stands for a control
  midi::ConversionResult result;
  ASSERT_TRUE(midi::ConvertSong(Song(k.notes), setup, result)) << result.Cause;
  // The leader stays blank whatever a restrike clears.
  EXPECT_EQ(result.Columns[0], 0);
  EXPECT_EQ(result.Columns[1], 0);
  // The music columns, the fill after them left out.
  const std::vector<uint8_t> music(result.Columns.begin() + 2,
                                   result.Columns.begin() + 2 + result.ColumnsTotal);
  EXPECT_EQ(RunsOf(music), k.music);
  EXPECT_EQ(result.Counts.OutsideMap, k.counts.outside);
  EXPECT_EQ(result.Counts.DrumsOnNotes, k.counts.drums);
  EXPECT_EQ(result.Counts.Merged, k.counts.merged);
  EXPECT_EQ(result.Counts.Restruck, k.counts.restruck);
  EXPECT_EQ(result.Counts.Folded, k.counts.folded);
}

// Four repeated quarter notes of 60 (12 columns each), off and on at one tick.
std::vector<midi::MidiNote> FourQuarters() {
  std::vector<midi::MidiNote> notes;
  for (uint64_t t = 0; t < 384; t += 96) {
    notes.push_back(Off(t, 60));  // the first off sounds nothing
    notes.push_back(On(t, 60));
  }
  notes.push_back(Off(384, 60));
  return notes;
}

// The same melody in two tracks, merged by tick: 60 twice, then 62.
std::vector<midi::MidiNote> Doubled() {
  return {On(0, 60),  On(0, 60),    Off(96, 60),  On(96, 60),  Off(96, 60),
          On(96, 60), Off(192, 60), Off(192, 60), On(192, 62), Off(288, 62)};
}

const Case kCases[] = {
    {"repeats merge into one hole by default",
     FourQuarters(),
     false,
     1,
     false,
     {{48, 1}},
     {0, 0, 3, 0, 0}},
    {"restrike ends each earlier hole a column early",
     FourQuarters(),
     true,
     1,
     false,
     {{11, 1}, {1, 0}, {11, 1}, {1, 0}, {11, 1}, {1, 0}, {12, 1}},
     {0, 0, 0, 3, 0}},
    {"restrike by a gap of three columns",
     FourQuarters(),
     true,
     3,
     false,
     {{9, 1}, {3, 0}, {9, 1}, {3, 0}, {9, 1}, {3, 0}, {12, 1}},
     {0, 0, 0, 3, 0}},
    {"doubled tracks are restruck once",
     Doubled(),
     true,
     1,
     false,
     {{11, 1}, {1, 0}, {12, 1}, {12, 2}},
     {0, 0, 0, 1, 0}},
    {"doubled tracks merge once", Doubled(), false, 1, false, {{24, 1}, {12, 2}}, {0, 0, 1, 0, 0}},
    // A note of one column keeps its column: the repeat stays merged.
    {"a hole of one column is never cut away",
     {On(0, 60), Off(8, 60), On(8, 60), Off(96, 60)},
     true,
     1,
     false,
     {{12, 1}},
     {0, 0, 1, 0, 0}},
    // A gap of one column widened to three, the earlier hole keeping its first.
    {"a gap shorter than needed is widened",
     {On(0, 60), Off(24, 60), On(32, 60), Off(96, 60)},
     true,
     3,
     false,
     {{1, 1}, {3, 0}, {8, 1}},
     {0, 0, 0, 0, 0}},
    {"a rest between two notes is no repeat",
     {On(0, 60), Off(48, 60), On(96, 60), Off(144, 60)},
     true,
     1,
     false,
     {{6, 1}, {6, 0}, {6, 1}},
     {0, 0, 0, 0, 0}},
    // Notes below and above the map are lost, or folded onto their octave.
    {"notes outside the map are counted",
     {On(0, 48), Off(96, 48), On(96, 61), Off(192, 61), On(192, 76), Off(288, 76), On(288, 62),
      Off(384, 62)},
     false,
     1,
     false,
     {{36, 0}, {12, 2}},
     {3, 0, 0, 0, 0}},
    {"fold moves them by octaves",
     {On(0, 48), Off(96, 48), On(96, 61), Off(192, 61), On(192, 76), Off(288, 76), On(288, 62),
      Off(384, 62)},
     false,
     1,
     true,
     {{12, 1}, {12, 0}, {12, 4}, {12, 2}},
     {1, 0, 0, 0, 2}},
    // Drums: a drum note onto an organ note is counted, one onto a control is
    // what the map asks for, and drums never fold.
    {"drums with a melody",
     {On(0, 62), On(0, 60, 9), On(0, 64, 9), Off(48, 60, 9), Off(48, 64, 9), On(48, 48, 9),
      Off(96, 48, 9), Off(96, 62)},
     false,
     1,
     true,
     {{6, 7}, {6, 2}},
     {1, 1, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, Arranging, ::testing::ValuesIn(kCases), testsupport::CaseName());

// The options leave a song without repeats as it was.
TEST(ArrangingOff, RestrikeAndFoldKeepASongWithoutRepeats) {
  const midi::MidiSettings settings = SmallMap();
  const std::array<uint8_t, 128> folds = Folds();
  const midi::MidiSong song =
      Song({On(0, 60), Off(90, 60), On(96, 62), On(100, 64), Off(180, 62), Off(200, 64)});
  midi::ConversionResult plain, arranged;
  ASSERT_TRUE(midi::ConvertSong(song, {&settings, 48, 0, midi::kMaxConvertedBars}, plain));
  midi::ConversionSetup setup{&settings, 48, 0, midi::kMaxConvertedBars};
  setup.Restrike = true;
  setup.RestrikeGap = 2;
  setup.Folds = &folds;
  ASSERT_TRUE(midi::ConvertSong(song, setup, arranged));
  EXPECT_EQ(arranged.Columns, plain.Columns);
}

// A file of no notes is told apart from notes that the map drops.
TEST(ArrangingOff, NoNotesAtAllAreCounted) {
  const midi::MidiSettings settings = SmallMap();
  midi::ConversionResult result;
  EXPECT_FALSE(midi::ConvertSong(Song({}), {&settings, 48, 0, midi::kMaxConvertedBars}, result));
  EXPECT_EQ(result.Cause, "");
  EXPECT_EQ(result.Counts.Notes, 0);
  EXPECT_FALSE(midi::ConvertSong(Song({On(0, 50), Off(96, 50)}),
                                 {&settings, 48, 0, midi::kMaxConvertedBars}, result));
  EXPECT_EQ(result.Counts.Notes, 1);
  EXPECT_EQ(result.Counts.OutsideMap, 1);
}

}  // namespace
