// SPDX-License-Identifier: GPL-2.0-or-later
// Arranging for a small organ on the real binary: small MIDI files (repeated
// notes, doubled tracks, notes below and above the range, drums with a
// melody) through --convert on the demo organ and its note map, and the holes
// of the music file that each option gives, with the summary's counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e_helpers.h"
#include "midi/midi_builder.h"
#include "support/test_names.h"

using namespace testsupport;

namespace {

constexpr int kHeaderBytes = 385;
constexpr int kColumnBytes = 6;  // the demo organ's, as its Midiconv.set gives them

// The holes of a music file of the demo organ, in order of their first
// column: "MIDI@first+columns", named by the MIDI note of their place (the
// demo note map puts MIDI 84 down to 48 on places 0 to 36).
std::vector<std::string> Holes(const std::string& music) {
  const int columns = static_cast<int>((music.size() - kHeaderBytes) / kColumnBytes);
  auto set = [&](int column, int place) {
    return (static_cast<uint8_t>(music[kHeaderBytes + column * kColumnBytes + place / 8]) >>
            (place % 8)) &
           1;
  };
  std::vector<std::pair<int, std::string>> holes;
  for (int place = 0; place < kColumnBytes * 8; ++place) {
    for (int column = 0; column < columns;) {
      if (!set(column, place)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns && set(column, place)) ++column;
      holes.emplace_back(first * 100 + place, std::to_string(84 - place) + "@" +
                                                  std::to_string(first) + "+" +
                                                  std::to_string(column - first));
    }
  }
  std::sort(holes.begin(), holes.end());
  std::vector<std::string> named;
  for (const auto& [order, text] : holes) named.push_back(text);
  return named;
}

// 96 ticks a quarter, 4/4: a quarter note is 12 columns.
std::string FileOf(const std::vector<TrackBytes>& tracks) {
  TrackBytes conductor;
  conductor.TimeSignature(0, 4, 2).End(384);
  std::vector<TrackBytes> all = {conductor};
  all.insert(all.end(), tracks.begin(), tracks.end());
  return MidiFileBytes(1, 96, all);
}

// Quarter notes one after another, each note-off at the tick of the next on.
TrackBytes Quarters(const std::vector<int>& notes, int channel = 0) {
  TrackBytes t;
  for (int note : notes) t.On(0, note, 64, channel).Off(96, note, channel);
  t.End();
  return t;
}

std::string Repeats() {
  return FileOf({Quarters({60, 60, 60, 60})});
}
std::string DoubledTracks() {
  return FileOf({Quarters({60, 60, 62}), Quarters({60, 60, 62})});
}
std::string OutOfRange() {
  return FileOf({Quarters({40, 90, 60})});
}
// A melody high on the organ, and drums below its range that an octave up
// would bring onto it (38), one of them onto an organ note (60).
std::string DrumsWithMelody() {
  TrackBytes drums;
  for (int i = 0; i < 8; ++i) drums.On(0, 38, 100, 9).Off(48, 38, 9);
  drums.On(0, 60, 100, 9).Off(48, 60, 9).End();
  return FileOf({Quarters({72, 76, 79, 84}), drums});
}

struct Case {
  const char* name;
  std::string (*song)();
  std::vector<std::string> options;
  const char* book;  // the profile, or none
  std::vector<std::string> holes;
  std::vector<std::string> lines;  // in the summary
};

const Case kCases[] = {
    {"repeats merge", Repeats, {}, nullptr, {"60@0+48"}, {"Repeated notes merged 3\n"}},
    {"restrike",
     Repeats,
     {"--restrike"},
     nullptr,
     {"60@0+11", "60@12+11", "60@24+11", "60@36+12"},
     {"Repeated notes merged 0\n", "Repeated notes restruck 3\n"}},
    // 5 mm of card over 2.352 mm a column: 3 columns.
    {"restrike by the book's least gap",
     Repeats,
     {"--restrike"},
     "[book]\nmin-gap = 5\n",
     {"60@0+9", "60@12+9", "60@24+9", "60@36+12"},
     {"Repeated notes restruck 3\n"}},
    {"doubled tracks merge",
     DoubledTracks,
     {},
     nullptr,
     {"60@0+24", "62@24+12"},
     {"Repeated notes merged 1\n"}},
    {"doubled tracks restruck",
     DoubledTracks,
     {"--restrike"},
     nullptr,
     {"60@0+11", "60@12+12", "62@24+12"},
     {"Repeated notes restruck 1\n"}},
    {"below and above the range are lost",
     OutOfRange,
     {},
     nullptr,
     {"60@24+12"},
     {"Notes outside the note map 2\n"}},
    {"fold",
     OutOfRange,
     {"--fold"},
     nullptr,
     {"52@0+12", "78@12+12", "60@24+12"},
     {"Notes outside the note map 0\n", "Notes folded by octaves 2\n"}},
    {"drums with a melody",
     DrumsWithMelody,
     {},
     nullptr,
     {"72@0+12", "76@12+12", "79@24+12", "84@36+12", "60@48+6"},
     {"Notes outside the note map 8\n", "Drum notes onto organ notes 1\n"}},
    // The drums would pull the shift an octave up; only the melody counts.
    {"fit from the pitched notes",
     DrumsWithMelody,
     {"--fit"},
     nullptr,
     {"72@0+12", "76@12+12", "79@24+12", "84@36+12", "60@48+6"},
     {"Transposed +0 semitones to fit the organ: 4 of 4 notes on its notes (9 drum notes not "
      "counted)\n"}},
    // Drums are never folded onto the organ's notes.
    {"drums do not fold",
     DrumsWithMelody,
     {"--fold"},
     nullptr,
     {"72@0+12", "76@12+12", "79@24+12", "84@36+12", "60@48+6"},
     {"Notes outside the note map 8\n", "Notes folded by octaves 0\n"}},
};

class ConvertArranging : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertArranging, HolesOfEachOption) {
  const Case& k = GetParam();
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", DemoFile("Midiconv.set"));
  if (k.book != nullptr) folder.Write("TUNEWERK.INI", k.book);
  folder.Write("song.mid", k.song());
  std::vector<std::string> args = {"--convert", "song.mid"};
  args.insert(args.end(), k.options.begin(), k.options.end());
  auto run = RunProgramRaw(folder, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Holes(folder.Read("song.exp")), k.holes);
  for (const std::string& line : k.lines)
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertArranging, ::testing::ValuesIn(kCases), CaseName());

// The counts follow the summary's totals, and without the options the
// summary has the three of them.
TEST(ConvertArrangingSummary, CountsFollowTheTotals) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", DemoFile("Midiconv.set"));
  folder.Write("song.mid", Repeats());
  auto run = RunProgramRaw(folder, {"--convert", "song.mid"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Converted song.mid into song.exp\n"
            "Midi File KeySig is C\n"
            "Measure is      4 / 4\n"
            "Note events 8\n"
            "MidiTicksTotal 384\n"
            "Tunewerk ColsTotal 48\n"
            "Tunewerk Bars  1\n"
            "Notes outside the note map 0\n"
            "Drum notes onto organ notes 0\n"
            "Repeated notes merged 3\n");
}

// A file with no notes at all says so, and one whose notes the map drops
// says that.
TEST(ConvertArrangingSummary, AFileWithoutNotesSaysSo) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", DemoFile("Midiconv.set"));
  folder.Write("empty.mid", FileOf({}));
  folder.Write("low.mid", FileOf({Quarters({20, 21})}));
  auto run = RunProgramRaw(folder, {"--convert", "empty.mid", "low.mid"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "tunewerk: empty.mid: failed to convert: the file has no notes\n"
            "tunewerk: low.mid: failed to convert: no note reaches an organ note\n");
  EXPECT_FALSE(folder.Exists("empty.exp"));
}

// F2 on the note map screen restrikes as --restrike does: main menu C writes
// the music file that the command writes.
TEST(ConvertArrangingScreen, F2OnTheNoteMapRestrikes) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", DemoFile("Midiconv.set"));
  folder.Write("song.mid", Repeats());
  auto command = RunProgramRaw(folder, {"--convert", "song.mid", "CMD", "--restrike"});
  ASSERT_EQ(command.exitCode, 0) << command.err;
  auto run = RunProgram(folder, {"key x", "key x", "key C", DumpLine(folder, "off.txt"), "key F2",
                                 DumpLine(folder, "on.txt"), "key Enter", "type song", "key Enter",
                                 "key Enter", "key Enter", "key x"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "off.txt").Text(47, 20, 24), "F2 restrike repeats: off");
  EXPECT_EQ(DumpAt(folder, "on.txt").Text(47, 20, 24), "F2 restrike repeats: on ");
  EXPECT_EQ(Holes(folder.Read("song.exp")),
            (std::vector<std::string>{"60@0+11", "60@12+11", "60@24+11", "60@36+12"}));
  EXPECT_TRUE(folder.Read("song.exp") == folder.Read("CMD.exp"));
}

}  // namespace
