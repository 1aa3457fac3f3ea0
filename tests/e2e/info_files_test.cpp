// SPDX-License-Identifier: GPL-2.0-or-later
// --info on the real binary, in a working folder with the demo organ: what
// each kind of file holds, and a damaged one of each kind named in one clear
// line with a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "midi/midi_builder.h"

using namespace testsupport;

namespace {

constexpr int kBar = 48 * 6;  // a bar of the demo organ

std::string Header(int key) {
  std::string h(385, '\0');
  h[0] = 9;
  h.replace(1, 9, "Test tune");
  h[41] = 17;
  h.replace(42, 17, "Demo 37-key organ");
  for (int i = 0; i < 320; ++i) h[62 + i] = 7;
  h[63] = 14;  // bar 2
  h[382] = 2;
  h[384] = static_cast<char>(key);
  return h;
}

std::string Record(int duration) {
  return std::string(1, static_cast<char>(duration)) + std::string(6, '\x01');
}

std::string Tempo(uint32_t micros) {
  return Bytes({static_cast<int>(micros >> 16), static_cast<int>((micros >> 8) & 0xFF),
                static_cast<int>(micros & 0xFF)});
}

// 3/4 at 480 ticks a quarter, two flats, two tempos; two notes on two channels.
std::string Song() {
  TrackBytes conductor, melody;
  conductor.TimeSignature(0, 3, 2).KeySignature(0, 0xFE).Meta(0, 0x51, Tempo(500000));
  conductor.Meta(1440, 0x51, Tempo(400000)).End(1440);
  melody.On(0, 60).Off(480, 60).On(0, 67, 64, 1).Off(480, 67, 1).End();
  return MidiFileBytes(1, 480, {conductor, melody});
}

void Fill(const TempFolder& folder) {
  WithDemoOrgan(folder);
  folder.Write("TUNE.exp", Header(5) + std::string(2 * kBar, '\0'));
  folder.Write("TUNE.asc", Record(245) + Record(91) + Record(1));
  folder.Write("SONG.mid", Song());
  folder.Write("SHOW.GRP", "TUNE    .ASC\r\n\r\nGONE    .ASC\r\n");
  // Damaged ones, and one that does not fit this organ.
  folder.Write("SHORT.exp", std::string(100, '\x07'));
  folder.Write("KEY.exp", Header(12) + std::string(kBar, '\0'));
  folder.Write("ODD.exp", Header(0) + std::string(100, '\0'));
  folder.Write("CUT.asc", Record(10) + Record(10) + "\x0A");
  folder.Write("ZERO.asc", Record(10) + Record(0));
  folder.Write("BAD.CON", DemoConfig().substr(0, 200));
  folder.Write("CUT.mid", Song().substr(0, 30));
  folder.Write("BAD.GRP", "TU\x01NE\r\n");
  folder.Write("notes.txt", "not a file of the organ");
}

struct Case {
  const char* file;
  int code;
  std::string out;  // standard output, whole
  std::string err;  // standard error, whole
};

TEST(InfoFiles, EachKindAndADamagedOneOfEach) {
  const std::vector<Case> cases = {
      {"TUNE.exp", 0,
       "TUNE.exp: music file, 961 bytes\n"
       "  Title: Test tune\n"
       "  Configuration: Demo 37-key organ\n"
       "  Bars: 2 of 48 columns of B = 6 bytes, as this organ's tunes have\n"
       "  Key: G, 2 beats a bar (bar divisions 2)\n"
       "  Clock ticks: 7 to 14 in its bars; play time 0:10.1 at 10 ms a clock tick\n",
       ""},
      {"tune.ASC", 0,
       "tune.ASC: compressed tune file, 21 bytes\n"
       "  Records: 3 of 7 bytes (a duration byte and N = 6 port bytes)\n"
       "  Play time: 0:03.4 (337 clock ticks at 10 ms)\n",
       ""},
      {"TUNEWERK.CON", 0,
       "TUNEWERK.CON: organ configuration, 360 bytes\n"
       "  Organ: Demo 37-key organ\n"
       "  Notes: 37, from C6 down to C3 (key-frame positions 17 to 53)\n"
       "  Controls: 4 (key-frame positions 144 to 147)\n"
       "  Column bytes B: 6 (a bar is 288 bytes in a music file); port bytes N: 6 (a record "
       "is 7 bytes)\n",
       ""},
      {"SONG.mid", 0,
       "SONG.mid: MIDI file, " + std::to_string(Song().size()) +
           " bytes\n"
           "  Format 1, 2 tracks, 480 ticks a quarter note\n"
           "  Time signature: 3/4; key signature: Bf (2 flats)\n"
           "  Notes: 2 from C4 (60) to G4 (67), on channels 1 and 2\n"
           "  Length: 2880 ticks, 2 bars of 3/4, 0:02.7 at its tempo\n"
           "  Tempo: 120 to 150 quarter notes a minute (2 tempo events)\n",
       ""},
      {"SHOW.GRP", 0,
       "SHOW.GRP: group, 30 bytes\n"
       "  Tunes: 2, 1 of them found; 1 empty line, skipped in playing\n"
       "     1  TUNE      found\n"
       "     3  GONE      missing: no GONE.asc in the working folder\n",
       ""},
      {"SHORT.exp", 1, "SHORT.exp: music file, 100 bytes\n",
       "tunewerk: SHORT.exp: damaged: it is 100 bytes, shorter than the 385-byte header of a "
       "music file\n"},
      {"KEY.exp", 1, "", "tunewerk: KEY.exp: damaged: its key index is 12 (0 to 9)\n"},
      {"ODD.exp", 1, "",
       "tunewerk: ODD.exp: does not fit this organ: the 100 bytes after the header are not "
       "whole bars of 288 bytes (48 columns of B = 6)\n"},
      {"CUT.asc", 1, "",
       "tunewerk: CUT.asc: does not fit this organ: its 15 bytes are 2 whole records of 7 "
       "bytes and 1 byte over\n"},
      {"ZERO.asc", 1, "", "tunewerk: ZERO.asc: damaged: record 2 (byte 7) has a duration of 0\n"},
      {"BAD.CON", 1, "",
       "tunewerk: BAD.CON: damaged: it is 200 bytes, not the 360 bytes of an organ "
       "configuration\n"},
      {"CUT.mid", 1, "CUT.mid: MIDI file, 30 bytes\n",
       "tunewerk: CUT.mid: damaged: chunk runs past file end at byte 14\n"},
      {"BAD.GRP", 1, "", "tunewerk: BAD.GRP: damaged: line 1 (\"TU☺NE\") names no tune file\n"},
      {"NONE.exp", 2, "", "tunewerk: NONE.exp: File not found.\n"},
      {"notes.txt", 2, "",
       "tunewerk: notes.txt: not a kind of file that TUNEWERK knows (music .exp, compressed "
       ".asc, configuration .CON, MIDI .mid, group .GRP, organ profile .INI, APrint book .book "
       "and scale .gamme)\n"},
  };
  TempFolder folder;
  Fill(folder);
  for (const Case& c : cases) {
    auto run = RunProgramRaw(folder, {"--info", c.file});
    EXPECT_EQ(run.exitCode, c.code) << c.file << ": " << run.err;
    // Where only the problem is given, the description above it is not checked.
    if (!c.out.empty() || c.code == 0) {
      EXPECT_EQ(run.out, c.out) << c.file;
    }
    EXPECT_EQ(run.err, c.err) << c.file;
  }
}

TEST(InfoFiles, WithoutTheOrganTheBarsAndRecordsAreNotCounted) {
  TempFolder folder;
  folder.Write("TUNE.exp", Header(0) + std::string(2 * kBar, '\0'));
  folder.Write("TUNE.asc", Record(7));
  auto music = RunProgramRaw(folder, {"--info", "TUNE.exp"});
  EXPECT_EQ(music.exitCode, 0) << music.err;
  EXPECT_NE(music.out.find("  Bars: not known without TUNEWERK.CON in the working folder (576 "
                           "bytes of bars)\n"),
            std::string::npos)
      << music.out;
  auto compressed = RunProgramRaw(folder, {"--info", "TUNE.asc"});
  EXPECT_EQ(compressed.exitCode, 0) << compressed.err;
  EXPECT_NE(compressed.out.find("  Records: not known without TUNEWERK.CON"), std::string::npos)
      << compressed.out;
}

TEST(InfoFiles, ACommandLineOfOneFile) {
  TempFolder folder;
  Fill(folder);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--info"}, {"--info", "a", "b"}}) {
    auto run = RunProgramRaw(folder, args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("tunewerk: "), std::string::npos);
  }
}

// --info only reads: a file in another folder, or one whose name is longer
// than the program's own files have, is described all the same; .midi and
// .kar are MIDI files.
TEST(InfoFiles, AnyPathIsRead) {
  TempFolder folder;
  Fill(folder);
  std::filesystem::create_directories(folder.root / "songs");
  std::ofstream(folder.root / "songs" / "waltz.midi", std::ios::binary) << Song();
  folder.Write("keep_on_rolling.mid", Song());
  folder.Write("singalong.KAR", Song());
  std::ofstream(folder.root / "SHOW.GRP", std::ios::binary) << "TUNE    .ASC\r\n";
  const std::string song = "MIDI file, " + std::to_string(Song().size()) +
                           " bytes\n  Format 1, 2 tracks, 480 ticks a quarter note\n";
  for (const std::string& name :
       {std::string("../songs/waltz.midi"), (folder.root / "songs" / "waltz.midi").string(),
        std::string("keep_on_rolling.mid"), std::string("singalong.KAR")}) {
    auto run = RunProgramRaw(folder, {"--info", name});
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out.substr(0, name.size() + 2 + song.size()), name + ": " + song) << name;
  }
  auto group = RunProgramRaw(folder, {"--info", "../SHOW.GRP"});
  EXPECT_EQ(group.exitCode, 0) << group.err;
  EXPECT_EQ(group.out,
            "../SHOW.GRP: group, 14 bytes\n"
            "  Tunes: 1, 1 of them found\n"
            "     1  TUNE      found\n");
  auto missing = RunProgramRaw(folder, {"--info", "../songs/none.mid"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "tunewerk: ../songs/none.mid: File not found.\n");
}

// A MIDI file whose bar has no ticks is one that --convert refuses: --info
// says so, and why, as a problem.
struct BarCase {
  const char* name;
  int numerator;
  int power;  // of the denominator
  int code;
  std::string err;
};

class InfoBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(InfoBars, ABarOfNoTicksCannotBeConverted) {
  const BarCase& c = GetParam();
  TrackBytes track;
  track.TimeSignature(0, c.numerator, c.power).On(0, 60).On(96, 60, 0).End();
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("BAR.mid", MidiFileBytes(0, 96, {track}));
  auto info = RunProgramRaw(folder, {"--info", "BAR.mid"});
  EXPECT_EQ(info.exitCode, c.code) << info.err;
  EXPECT_EQ(info.err, c.err);
  if (c.code == 0) return;
  // The numerator's byte: the header, the track's chunk header, delta and FF 58 04.
  auto convert = RunProgramRaw(folder, {"--convert", "BAR.mid"});
  EXPECT_EQ(convert.exitCode, 1);
  EXPECT_NE(convert.err.find("failed to convert: bar of 0 ticks or less at byte 26"),
            std::string::npos)
      << convert.err;
}

INSTANTIATE_TEST_SUITE_P(
    TimeSignatures, InfoBars,
    ::testing::Values(
        BarCase{"FourFour", 4, 2, 0, ""},
        BarCase{"DenominatorBeyondAnyNumber", 4, 40, 1,
                "tunewerk: BAR.mid: cannot be converted: bar of 0 ticks or less at byte 26 "
                "(time signature 4/0, 96 ticks a quarter note)\n"},
        BarCase{"NumeratorZero", 0, 2, 1,
                "tunewerk: BAR.mid: cannot be converted: bar of 0 ticks or less at byte 26 "
                "(time signature 0/4, 96 ticks a quarter note)\n"},
        BarCase{"DenominatorLargerThanTheBar", 1, 31, 1,
                "tunewerk: BAR.mid: cannot be converted: bar of 0 ticks or less at byte 26 "
                "(time signature 1/2147483648, 96 ticks a quarter note)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Bytes after the tracks the header declares, or tracks it declares that
// the file lacks: --info says what it passed over or missed, and --convert
// makes of the file what it makes of the tracks that are there.
TEST(InfoFiles, WhatFollowsTheDeclaredTracksIsSaidAndLeftOut) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::string padded = Song();
  padded.resize((Song().size() / 128 + 1) * 128, '\x1A');
  const std::string twice = Song() + Song();
  const size_t pad = padded.size() - Song().size();
  std::string five = Song();
  five[11] = 5;  // the header's count of tracks
  const std::string missing = "  Missing: the header declares 5 tracks, the file ends after 2\n";
  struct Case {
    const char* file;
    std::string bytes;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"PADDED.mid", padded,
       "  Ignored after the 2 tracks the header declares: " + std::to_string(pad) +
           " bytes that are no chunk\n"},
      {"TWICE.mid", twice,
       "  Ignored after the 2 tracks the header declares: 3 chunks (" +
           std::to_string(Song().size()) + " bytes)\n"},
      {"BOTH.mid", twice + "\x1A\x1A",
       "  Ignored after the 2 tracks the header declares: 3 chunks (" +
           std::to_string(Song().size()) + " bytes) and 2 bytes that are no chunk\n"},
      {"FIVE.mid", five, missing},
      {"ZEROS.mid", five + std::string(5, '\0'), missing},
      {"OTHER.mid", five + "XFIL" + std::string("\0\0\0\x02", 4) + "ab", missing},
  };
  folder.Write("SONG.mid", Song());
  std::string settings(249, '\0');
  settings[0] = 1;
  settings[1 + 68] = 1;  // MIDI 60
  folder.Write("Midiconv.set", settings);
  ASSERT_EQ(RunProgramRaw(folder, {"--convert", "SONG.mid"}).exitCode, 0);
  for (const Case& c : cases) {
    folder.Write(c.file, c.bytes);
    auto info = RunProgramRaw(folder, {"--info", c.file});
    EXPECT_EQ(info.exitCode, 0) << c.file << ": " << info.err;
    EXPECT_NE(info.out.find("  Notes: 2 from C4 (60) to G4 (67)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("  Length: 2880 ticks, 2 bars of 3/4"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.substr(info.out.size() - std::min(info.out.size(), c.line.size())), c.line)
        << info.out;
    auto convert = RunProgramRaw(folder, {"--convert", c.file});
    EXPECT_EQ(convert.exitCode, 0) << c.file << ": " << convert.err;
    const std::string music =
        std::string(c.file).substr(0, std::string(c.file).size() - 4) + ".exp";
    EXPECT_TRUE(folder.Read(music) == folder.Read("SONG.exp")) << c.file;
  }
  // A file that holds what it declares says nothing of it.
  EXPECT_EQ(RunProgramRaw(folder, {"--info", "SONG.mid"}).out.find("Missing"), std::string::npos);
}

}  // namespace
