// SPDX-License-Identifier: GPL-2.0-or-later
// APrint scales read from small hand-written .gamme texts: each kind of
// track, register sets, a drum with delay and fixed length, right to left,
// newlines in values, comments and line ends; damage named by its line;
// unknown keys counted. Then a scale written and read back is the same.
#include "exchange/gamme_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_names.h"

namespace {

const std::string kHead =
    "# Scale file Test - 1 January 2027\nversion=6\nname=Test 6\nwidth=110\n"
    "intertrack=3.85\nfirsttrackoffset=9.95\nperforationwidth=3\nspeed=60\ntracknumber=6\n";
const std::string kSets =
    "pipestopgroupcount=1\npipestopgroup.0=MELODY\npipestopdefname.0=VIOLIN\n"
    "pipestopdefregistercontrolled.0=true\n";

struct Case {
  const char* name;
  std::string text;
  std::string problem;  // in the problems ("" none)
  size_t tracks;
  int unknown;
};

std::vector<Case> Cases() {
  return {
      {"notes", kHead + "0=C4\n1=A#3\n", "", 2, 0},
      {"every kind of track",
       kHead + kSets + "0=C4\n1=p36,1.5,4\n2=rs:MELODY:VIOLIN\n3=rr:MELODY,0.5\n4=rr:ALL\n5=P38\n", "",
       6, 0},
      {"comments and CRLF", "version=6 ; the format\r\n; a whole comment line\r\ntracknumber=2\r\n0=C4\r\n1=D4",
       "", 2, 0},
      {"track beyond the count", kHead + "6=C4\n", "track 6 lies beyond the scale's 6 tracks", 1, 0},
      {"unreadable width", "version=6\nwidth=wide\n", "line 2: width \"wide\" is not a number", 0, 0},
      {"not a note", kHead + "0=H4\n", "line 10: track 0: \"H4\" is not a note name", 0, 0},
      {"unreadable drum", kHead + "0=pX\n", "line 10: track 0: \"pX\" is not a drum", 0, 0},
      {"unreadable delay", kHead + "0=p36,soon\n", "line 10: the delay \"soon\" is not a number", 0, 0},
      {"register of no set", kHead + "0=rs:BASS:TUBA\n",
       "starts the register \"TUBA\" of the set \"BASS\", which the scale does not declare", 1, 0},
      {"reset of no set", kHead + "0=rr:BASS\n", "resets the register set \"BASS\"", 1, 0},
      {"no version", "tracknumber=1\n0=C4\n", "no version line", 1, 0},
      {"newer version", "version=7\n", "version \"7\" is not a scale format this reads", 0, 0},
      {"track twice", kHead + "0=C4\n0=D4\n", "line 11: track 0 is given twice", 1, 0},
      {"huge track count", "version=6\ntracknumber=99999999999\n", "tracknumber \"99999999999\"", 0, 0},
      {"unknown keys counted", kHead + "colour=red\nmood=happy\n0=C4\n", "", 1, 2},
  };
}

class GammeFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(GammeFileTest, ReadsWhatTheFileHolds) {
  const Case& c = GetParam();
  exchange::ReadReport report;
  const exchange::Scale scale = exchange::ReadGamme(c.text, report);
  std::string problems;
  for (const std::string& p : report.Problems) problems += p + "\n";
  if (c.problem.empty())
    EXPECT_TRUE(report.Problems.empty()) << problems;
  else
    EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
  EXPECT_EQ(scale.Tracks.size(), c.tracks);
  EXPECT_EQ(report.UnknownElements, c.unknown);
}

INSTANTIATE_TEST_SUITE_P(Scales, GammeFileTest, ::testing::ValuesIn(Cases()),
                         testsupport::CaseName());

// The figures: note names with middle C as C4, register sets of the notes
// that follow (an empty set name ending one), drums with delay and length,
// register controls, newlines in values, right to left.
TEST(GammeFile, TakesEveryFigure) {
  const std::string text = kHead + kSets +
                           "infos=first<EOL>second\nrightToLeft=true\nminimumholelength=2.5\n"
                           "minimuminterholelength=2\nproperty.0=maker|Raffin\n"
                           "registerset=melody\n0=C4\n1=A#3\nregisterset=\n2=G2\n"
                           "3=p36,1.5,4\n4=rs:MELODY:VIOLIN\n5=rr:ALL,0.5\n";
  exchange::ReadReport report;
  const exchange::Scale s = exchange::ReadGamme(text, report);
  ASSERT_TRUE(report.Problems.empty()) << report.Problems.front();
  EXPECT_EQ(s.Name, "Test 6");
  EXPECT_EQ(s.Infos, "first\nsecond");
  EXPECT_EQ(*s.WidthMm, 110);
  EXPECT_EQ(*s.FirstTrackMm, 9.95);
  EXPECT_EQ(*s.TrackPitchMm, 3.85);
  EXPECT_EQ(*s.HoleWidthMm, 3);
  EXPECT_EQ(*s.SpeedMmPerS, 60);
  EXPECT_EQ(*s.MinimumHoleMm, 2.5);
  EXPECT_EQ(*s.MinimumGapMm, 2);
  EXPECT_TRUE(s.RightToLeft);
  EXPECT_EQ(s.TrackCount, 6);
  ASSERT_EQ(s.Properties.size(), 1u);
  EXPECT_EQ(s.Properties[0].second, "Raffin");
  ASSERT_EQ(s.PipeStopSets.size(), 1u);
  EXPECT_TRUE(s.PipeStopSets[0].Stops.at(0).RegisterControlled);
  ASSERT_EQ(s.Tracks.size(), 6u);
  EXPECT_EQ(s.Tracks[0].MidiNote, 60);
  EXPECT_EQ(s.Tracks[0].RegisterSet, "MELODY");
  EXPECT_EQ(s.Tracks[1].MidiNote, 58);
  EXPECT_EQ(s.Tracks[2].MidiNote, 43);
  EXPECT_EQ(s.Tracks[2].RegisterSet, "");
  EXPECT_EQ(s.Tracks[3].Kind, exchange::TrackKind::Drum);
  EXPECT_EQ(s.Tracks[3].MidiNote, 36);
  EXPECT_EQ(*s.Tracks[3].DelayMm, 1.5);
  EXPECT_EQ(*s.Tracks[3].LengthMm, 4);
  EXPECT_EQ(s.Tracks[4].Register, "VIOLIN");
  EXPECT_TRUE(s.Tracks[5].ResetAll);
  EXPECT_EQ(*s.Tracks[5].DelayMm, 0.5);
  EXPECT_FALSE(s.Tracks[5].LengthMm);
}

// What the writer makes, the reader takes back: the same text again.
TEST(GammeFile, WrittenScaleReadsBackTheSame) {
  const std::string text = kHead + kSets +
                           "infos=a<EOL>b\nrightToLeft=true\nminimuminterholelength=2\n"
                           "registerset=MELODY\n0=C4\nregisterset=\n1=G9\n2=p36,1.5,4\n"
                           "3=p38,0,2\n4=rs:MELODY:VIOLIN,1\n5=rr:ALL\n";
  exchange::ReadReport report;
  const exchange::Scale scale = exchange::ReadGamme(text, report);
  ASSERT_TRUE(report.Problems.empty()) << report.Problems.front();
  const std::string written = exchange::WriteGamme(scale);
  exchange::ReadReport again;
  const exchange::Scale back = exchange::ReadGamme(written, again);
  EXPECT_TRUE(again.Problems.empty()) << again.Problems.front();
  EXPECT_EQ(again.UnknownElements, 0);
  EXPECT_EQ(exchange::WriteGamme(back), written);
  EXPECT_EQ(back.Tracks.size(), 6u);
  EXPECT_EQ(back.Tracks[1].MidiNote, 128 - 1);
  EXPECT_EQ(back.Infos, "a\nb");
  EXPECT_EQ(*back.MinimumGapMm, 2);
  EXPECT_NE(written.find("\n3=p38,0,2\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nregisterset=\n1=G9\n"), std::string::npos) << written;
}

}  // namespace
