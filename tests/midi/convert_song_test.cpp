// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion of a song into the columns of a music file: time into
// columns, notes through the note map, leader and fill, and the failures.
#include "midi/convert_song.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "midi/conversion_fixture.h"

using testsupport::Runs;
using testsupport::RunsOf;
using testsupport::SmallMap;

namespace {

midi::MidiSong Song(int ticksPerQuarter, int numerator, int power,
                    std::vector<midi::MidiNote> notes) {
  midi::MidiSong song;
  song.TicksPerQuarter = static_cast<uint16_t>(ticksPerQuarter);
  song.HasTimeSignature = true;
  song.Numerator = static_cast<uint8_t>(numerator);
  song.DenominatorPower = static_cast<uint8_t>(power);
  song.Notes = std::move(notes);
  return song;
}

struct Case {
  const char* name;
  midi::MidiSong song;
  int spreader, leader;
  int64_t ticksPerBar, ticksTotal, columnsTotal, bars;
  Runs columns;  // the whole file after the header
};

TEST(ConvertSong, TimeBecomesColumns) {
  const std::vector<Case> cases = {
      {"96 ticks 4/4: a quarter is 12 columns, an eighth 6",
       Song(96, 4, 2,
            {{0, 60, 64}, {96, 60, 0}, {96, 62, 64}, {144, 62, 0}, {144, 64, 1}, {192, 64, 0}}),
       48,
       0,
       384,
       192,
       24,
       1,
       {{12, 1}, {6, 2}, {6, 4}, {24, 0}}},
      {"three triplet eighths give 4, 4 and 4 columns",
       Song(96, 4, 2,
            {{0, 60, 64}, {32, 60, 0}, {32, 62, 64}, {64, 62, 0}, {64, 64, 64}, {96, 64, 0}}),
       48,
       0,
       384,
       96,
       12,
       0,
       {{4, 1}, {4, 2}, {4, 4}, {36, 0}}},
      {"100 ticks: a first delta of 5 ticks writes one column",
       Song(100, 4, 2, {{5, 60, 64}, {400, 60, 0}}),
       48,
       0,
       400,
       400,
       48,
       1,
       {{1, 0}, {47, 1}, {48, 0}}},
      {"100 ticks: a first delta of 4 ticks writes none",
       Song(100, 4, 2, {{4, 60, 64}, {400, 60, 0}}),
       48,
       0,
       400,
       400,
       48,
       1,
       {{48, 1}, {48, 0}}},
      {"a rest before the first note is kept",
       Song(96, 4, 2, {{384, 60, 64}, {480, 60, 0}}),
       48,
       0,
       384,
       480,
       60,
       1,
       {{48, 0}, {12, 1}, {36, 0}}},
      {"Leader 10 and 86 columns: 48 fill columns, 3 bars",
       Song(96, 4, 2, {{0, 60, 64}, {688, 60, 0}}),
       48,
       10,
       384,
       688,
       86,
       2,
       {{10, 0}, {86, 1}, {48, 0}}},
      {"Leader 0 and 100 columns: 44 fill columns",
       Song(96, 4, 2, {{0, 60, 64}, {800, 60, 0}}),
       48,
       0,
       384,
       800,
       100,
       2,
       {{100, 1}, {44, 0}}},
      {"Spreader 96: one MIDI bar is two bars",
       Song(96, 4, 2, {{0, 60, 64}, {384, 60, 0}}),
       96,
       0,
       384,
       384,
       96,
       2,
       {{96, 1}, {48, 0}}},
      {"3/4 at 96 ticks: 288 ticks a bar",
       Song(96, 3, 2, {{0, 62, 64}, {288, 62, 0}}),
       48,
       0,
       288,
       288,
       48,
       1,
       {{48, 2}, {48, 0}}},
      {"6/8 at 96 ticks: 288 ticks a bar",
       Song(96, 6, 3, {{0, 62, 64}, {144, 62, 0}}),
       48,
       0,
       288,
       144,
       24,
       1,
       {{24, 2}, {24, 0}}},
      {"a note on and off inside one column leaves no trace",
       Song(96, 4, 2, {{0, 62, 64}, {1, 62, 0}, {1, 60, 64}, {96, 60, 0}}),
       48,
       0,
       384,
       96,
       12,
       0,
       {{12, 1}, {36, 0}}},
      {"chords, and the first of two note-offs on one bit clears it",
       Song(96, 4, 2, {{0, 60, 64}, {0, 64, 64}, {48, 64, 0}, {96, 60, 0}}),
       48,
       0,
       384,
       96,
       12,
       0,
       {{6, 5}, {6, 1}, {36, 0}}},
  };
  const midi::MidiSettings settings = SmallMap();
  for (const Case& c : cases) {
    midi::ConversionResult r;
    ASSERT_TRUE(midi::ConvertSong(c.song, {&settings, c.spreader, c.leader}, r)) << c.name;
    EXPECT_EQ(r.TicksPerBar, c.ticksPerBar) << c.name;
    EXPECT_EQ(r.TicksTotal, c.ticksTotal) << c.name;
    EXPECT_EQ(r.ColumnsTotal, c.columnsTotal) << c.name;
    EXPECT_EQ(midi::SummaryBars(r.ColumnsTotal), c.bars) << c.name;
    EXPECT_EQ(RunsOf(r.Columns), c.columns) << c.name;
    EXPECT_EQ(r.Columns.size() % 48, 0u) << c.name;
  }
}

TEST(ConvertSong, NotesThatReachNoOrganNoteFail) {
  midi::MidiSettings settings = SmallMap();
  settings.NoteMap[midi::NoteMapEntryOf(70) - 1] = 121;  // names no column position
  settings.NoteMap[midi::NoteMapEntryOf(71) - 1] = 127;
  const std::vector<std::pair<const char*, std::vector<midi::MidiNote>>> cases = {
      {"unmapped notes", {{0, 61, 64}, {96, 61, 0}}},
      {"notes 0 to 7 have no entry", {{0, 7, 64}, {96, 7, 0}}},
      {"values above 120", {{0, 70, 64}, {48, 71, 64}, {96, 70, 0}}},
      {"no notes at all", {}},
  };
  for (const auto& [name, notes] : cases) {
    midi::ConversionResult r;
    EXPECT_FALSE(midi::ConvertSong(Song(96, 4, 2, notes), {&settings, 48, 0}, r)) << name;
    EXPECT_TRUE(r.Cause.empty()) << name;
    EXPECT_FALSE(r.Converted) << name;
    EXPECT_TRUE(r.Columns.empty()) << name;
  }
}

TEST(ConvertSong, AnEmptyNoteMapFails) {
  midi::MidiSettings empty;
  empty.MidiColumnBytes = 7;
  midi::ConversionResult r;
  EXPECT_FALSE(midi::ConvertSong(Song(96, 4, 2, {{0, 60, 64}, {96, 60, 0}}), {&empty, 48, 0}, r));
  EXPECT_TRUE(r.Cause.empty());
}

TEST(ConvertSong, ColumnBytesAndPositions) {
  midi::MidiSettings settings;
  settings.MidiColumnBytes = 20;                         // more than a column holds: 15 are written
  settings.NoteMap[midi::NoteMapEntryOf(60) - 1] = 120;  // the last position, bit 7 of byte 14
  settings.NoteMap[midi::NoteMapEntryOf(61) - 1] = 10;   // bit 1 of byte 1
  midi::ConversionResult r;
  ASSERT_TRUE(midi::ConvertSong(Song(96, 4, 2, {{0, 60, 64}, {0, 61, 64}, {8, 60, 0}, {16, 61, 0}}),
                                {&settings, 48, 0}, r));
  EXPECT_EQ(r.ColumnBytes, 15u);
  ASSERT_EQ(r.Columns.size(), 48u * 15);
  std::vector<uint8_t> first(r.Columns.begin(), r.Columns.begin() + 15);
  std::vector<uint8_t> expected(15, 0);
  expected[14] = 0x80;
  expected[1] = 0x02;
  EXPECT_EQ(first, expected);
  // In column 1 only the second note sounds.
  EXPECT_EQ(r.Columns[15 + 14], 0);
  EXPECT_EQ(r.Columns[15 + 1], 0x02);
  EXPECT_EQ(r.Columns[30 + 1], 0);

  settings.MidiColumnBytes = 1;  // positions beyond the written bytes are not in the file
  ASSERT_TRUE(midi::ConvertSong(Song(96, 4, 2, {{0, 60, 64}, {8, 60, 0}}), {&settings, 48, 0}, r));
  EXPECT_EQ(r.Columns, std::vector<uint8_t>(48, 0));
}

TEST(ConvertSong, BarsThatCannotBeDivided) {
  const midi::MidiSettings settings = SmallMap();
  const std::vector<midi::MidiNote> notes = {{0, 60, 64}, {96, 60, 0}};
  struct Case {
    const char* name;
    int numerator, power;
  };
  for (const Case& c : std::vector<Case>{{"numerator 0", 0, 2},
                                         {"a denominator above the ticks", 1, 12},
                                         {"a denominator beyond 32 bits", 4, 200}}) {
    midi::MidiSong song = Song(96, c.numerator, c.power, notes);
    song.TimeSignatureOffset = 30;
    midi::ConversionResult r;
    EXPECT_FALSE(midi::ConvertSong(song, {&settings, 48, 0}, r)) << c.name;
    EXPECT_EQ(r.Cause, "bar of 0 ticks or less") << c.name;
    EXPECT_EQ(r.Offset, 30u) << c.name;
  }
}

TEST(ConvertSong, SettingsWithoutColumnBytesFail) {
  midi::MidiSettings settings = SmallMap();
  settings.MidiColumnBytes = 0;
  midi::ConversionResult r;
  EXPECT_FALSE(midi::ConvertSong(Song(96, 4, 2, {{0, 60, 64}}), {&settings, 48, 0}, r));
  EXPECT_EQ(r.Cause, "0 column bytes in settings");
  EXPECT_EQ(r.Offset, midi::kNoOffset);
}

TEST(ConvertSong, MusicLongerThanTheBoundFails) {
  const midi::MidiSettings settings = SmallMap();
  midi::ConversionResult r;
  // A bound of 4 bars: three bars of music and the fill fit, four do not.
  EXPECT_TRUE(
      midi::ConvertSong(Song(96, 4, 2, {{0, 60, 64}, {3 * 384, 60, 0}}), {&settings, 48, 0, 4}, r));
  EXPECT_EQ(r.Columns.size(), 4u * 48);
  EXPECT_FALSE(midi::ConvertSong(Song(96, 4, 2, {{0, 60, 64}, {3 * 384 + 8, 60, 0}}),
                                 {&settings, 48, 0, 4}, r));
  EXPECT_EQ(r.Cause, "music over 4 bars");
  // A gap far beyond any bound is refused before it is multiplied out.
  EXPECT_FALSE(midi::ConvertSong(Song(1, 4, 2, {{0, 60, 64}, {uint64_t{1} << 62, 60, 0}}),
                                 {&settings, 800, 0}, r));
  EXPECT_EQ(r.Cause, "music over 32767 bars");
}

TEST(ConvertSong, HeaderOfAConvertedSong) {
  struct Case {
    int numerator;
    uint8_t before, after;
  };
  for (const Case& c : std::vector<Case>{
           {3, 3, 1}, {6, 3, 1}, {2, 1, 2}, {4, 1, 3}, {5, 2, 2}, {5, 0, 1}, {7, 9, 1}}) {
    tune::TuneHeader header;
    header.Title = "Old";
    header.ConfigName = "Organ";
    header.ClockTicks.fill(20);
    header.BarDivisions = c.before;
    header.AllBarsTicks = 33;
    midi::MidiSong song = Song(96, c.numerator, 2, {});
    song.SharpsFlats = 0xFD;
    midi::SetHeaderForSong(song, header);
    EXPECT_EQ(header.Title, "No Name");
    EXPECT_EQ(header.ConfigName, "");
    EXPECT_EQ(header.ClockTicks[0], 7);
    EXPECT_EQ(header.ClockTicks[319], 7);
    EXPECT_EQ(header.KeyIndex, 3);
    EXPECT_EQ(header.AllBarsTicks, 33);
    EXPECT_EQ(header.BarDivisions, c.after) << c.numerator;
  }
}

}  // namespace
