// SPDX-License-Identifier: GPL-2.0-or-later
// The organ of an APrint scale: notes on their key-frame positions by the
// pitch rule, drums and registers on controls in track order, the keys on
// the scale's tracks, the profile's controls and [book]; and what the
// configuration record cannot hold named, with nothing made.
#include "shell/scale_organ.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/organ_profile.h"
#include "support/test_names.h"

namespace {

using exchange::TrackKind;

exchange::ScaleTrack Track(int number, TrackKind kind, int note, std::string set = "",
                           std::string reg = "") {
  exchange::ScaleTrack t;
  t.Number = number;
  t.Kind = kind;
  t.MidiNote = note;
  t.RegisterSet = std::move(set);
  t.Register = std::move(reg);
  return t;
}

exchange::Scale FourTracks() {
  exchange::Scale s;
  s.Name = "Caf\xC3\xA9 organ";
  s.TrackCount = 5;
  s.WidthMm = 110;
  s.FirstTrackMm = 9.95;
  s.TrackPitchMm = 3.85;
  s.HoleWidthMm = 3;
  s.SpeedMmPerS = 60;
  s.MinimumGapMm = 2.5;
  s.RightToLeft = true;
  s.Tracks = {Track(0, TrackKind::Drum, 38), Track(1, TrackKind::Note, 62),
              Track(2, TrackKind::Note, 60), Track(3, TrackKind::RegisterStart, 0, "S", "Flute"),
              Track(4, TrackKind::RegisterReset, 0, "S")};
  return s;
}

TEST(ScaleOrgan, NotesControlsAndTracks) {
  const shell::ScaleOrgan organ = shell::OrganOfScale(FourTracks(), 10);
  ASSERT_TRUE(organ.Problems.empty()) << organ.Problems.front();
  const config::OrganConfig& c = organ.Config;
  EXPECT_EQ(c.ConfigName, "Caf? organ");
  // MIDI 62 at position 39, 60 at 41; the drum, register and reset at 144 to 146.
  for (int p : {39, 41, 144, 145, 146}) EXPECT_TRUE(config::PositionUsed(c, p)) << p;
  EXPECT_FALSE(config::PositionUsed(c, 40));
  EXPECT_FALSE(config::PositionUsed(c, 147));
  EXPECT_EQ(c.KeyplateHoles, 5);
  // Keys in packed order: D4 (track 2), C4 (track 3), drum (1), register (4), reset (5).
  EXPECT_EQ(std::vector<int>(c.KeyPositions.begin(), c.KeyPositions.begin() + 6),
            (std::vector<int>{2, 3, 1, 4, 5, 0}));
  const std::string& ini = organ.Profile;
  for (const char* part :
       {"[control 1]\nrole = drum\nname = Acoustic Snare\nnote = 38\n",
        "[control 2]\nrole = register\nname = Flute\nprogram = 19\n",
        "[control 3]\nrole = silent\nname = Reset S\n",
        "[book]\nwidth = 110\nfirst-track = 9.95\ntrack-pitch = 3.85\nhole-width = 3\n"
        "speed = 60\ntick-ms = 10\nmin-gap = 2.5\nstart = right\n"})
    EXPECT_NE(ini.find(part), std::string::npos) << part << "\n" << ini;
  // The profile reads back without a problem, and the note map puts each
  // note on its organ note.
  config::OrganProfile profile;
  EXPECT_TRUE(config::ReadOrganProfile(ini, 3, profile).empty());
  EXPECT_EQ(organ.Settings.NoteMap[midi::NoteMapEntryOf(62) - 1], 1);
  EXPECT_EQ(organ.Settings.NoteMap[midi::NoteMapEntryOf(60) - 1], 3);
}

struct Refused {
  const char* name;
  exchange::Scale scale;
  std::string problem;
};

std::vector<Refused> RefusedCases() {
  std::vector<Refused> cases;
  exchange::Scale twice = FourTracks();
  twice.Tracks[2].MidiNote = 62;
  cases.push_back({"note twice", twice, "track 2 (D4) is the note of track 1 too"});
  exchange::Scale high = FourTracks();
  high.Tracks[1].MidiNote = 102;
  cases.push_back({"note above the key frame", high, "MIDI note 102 lies outside the organ's key frame"});
  exchange::Scale wide = FourTracks();
  wide.TrackCount = 121;
  cases.push_back({"too many tracks", wide, "the scale has 121 tracks, and a configuration holds at most 120"});
  exchange::Scale drums = FourTracks();
  for (int n = 5; n < 55; ++n) drums.Tracks.push_back(Track(n, TrackKind::Drum, 36));
  drums.TrackCount = 55;
  cases.push_back({"too many controls", drums, "53 drum and register tracks, and an organ at most 48"});
  exchange::Scale span = FourTracks();
  span.Tracks[1].MidiNote = 0;
  span.Tracks[2].MidiNote = 101;
  for (int n = 5; n < 25; ++n) span.Tracks.push_back(Track(n, TrackKind::Drum, 36));
  span.TrackCount = 25;
  cases.push_back({"notes too far apart", span,
                   "the notes span 102 semitones, which with 23 controls is more than the 120"});
  exchange::Scale pitch = FourTracks();
  pitch.TrackPitchMm = 0.01;
  cases.push_back({"figure out of range", pitch, "the scale's track-pitch of 0.01 is not one TUNEWERK.INI takes"});
  return cases;
}

class ScaleOrganRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(ScaleOrganRefused, NamesWhatCannotBeHeld) {
  const shell::ScaleOrgan organ = shell::OrganOfScale(GetParam().scale, 10);
  std::string all;
  for (const std::string& p : organ.Problems) all += p + "\n";
  EXPECT_NE(all.find(GetParam().problem), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleOrganRefused, ::testing::ValuesIn(RefusedCases()),
                         testsupport::CaseName());

}  // namespace
