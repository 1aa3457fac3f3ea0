// SPDX-License-Identifier: GPL-2.0-or-later
// The scale folders of examples/organs/: their TUNEWERK.CON, Midiconv.set
// and TUNEWERK.INI are what the program's own encoders make of the scales (as
// tools/scale_folders writes them), each scale lies on the key frame as the
// staff reads it, its note map filling the organ's column bytes, and every
// note has its track where the scale's roll has its hole.
#include "../../tools/organ_scales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "config/derived.h"
#include "midi/midi_settings.h"
#include "printing/book_geometry.h"
#include "printing/book_music.h"

namespace {

std::string Committed(const std::string& scale, const std::string& name) {
  std::ifstream in(std::string(TUNEWERK_SOURCE_DIR) + "/examples/organs/" + scale + "/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScaleFolder : public ::testing::TestWithParam<scales::OrganScale> {};

TEST_P(ScaleFolder, CommittedFilesAreTheEncodersBytes) {
  const scales::OrganScale& scale = GetParam();
  EXPECT_TRUE(Committed(scale.Name, "TUNEWERK.CON") == scales::ConfigBytes(scale))
      << "run: scale_folders examples/organs";
  EXPECT_TRUE(Committed(scale.Name, "Midiconv.set") == scales::SettingsBytes(scale))
      << "run: scale_folders examples/organs";
  EXPECT_EQ(Committed(scale.Name, "TUNEWERK.INI"), scales::ProfileText(scale))
      << "run: scale_folders examples/organs";
  EXPECT_FALSE(Committed(scale.Name, "README.txt").empty());
}

TEST_P(ScaleFolder, TheNotesOfTheScaleAndNoControls) {
  const scales::OrganScale& scale = GetParam();
  const config::OrganConfig c = scales::ConfigOf(scale);
  config::DerivedConfig d;
  config::CountConfiguration(c.UsedKeyMap, d);
  EXPECT_EQ(d.UsedNotes, static_cast<int>(scale.MidiNotes.size()));
  EXPECT_EQ(d.UsedControls, 0);
  EXPECT_EQ(d.TopUsedNote, 101 - scale.MidiNotes.back());
  EXPECT_EQ(d.BottomUsedNote, 101 - scale.MidiNotes.front());
  for (int m : scale.MidiNotes) EXPECT_TRUE(config::PositionUsed(c, 101 - m)) << m;
  // The note map's column bytes are the organ's, so that a conversion reads
  // as a tune of it.
  EXPECT_EQ(scales::SettingsOf(scale).MidiColumnBytes, d.ColumnBytes);
  EXPECT_LE(std::string(scale.ConfigName).size(), 20u);
}

// The organ of a scale as the program reads its folder: the configuration,
// its derived values and the profile.
struct ScaleOrgan {
  config::OrganConfig Config;
  config::DerivedConfig Derived;
  config::OrganProfile Profile;
  std::vector<config::ProfileProblem> Problems;
};

ScaleOrgan OrganOf(const scales::OrganScale& scale) {
  ScaleOrgan o;
  o.Config = scales::ConfigOf(scale);
  config::CountConfiguration(o.Config.UsedKeyMap, o.Derived);
  config::DeriveTables(o.Derived);
  o.Problems = config::ReadOrganProfile(scales::ProfileText(scale), 0, o.Profile);
  return o;
}

printing::BookGeometry BookOf(const ScaleOrgan& o, const config::BookProfile& book) {
  return printing::ResolveBookGeometry(book, o.Config, o.Derived.UsedNotes, printing::BookUnits{});
}

TEST_P(ScaleFolder, EveryHoleOfTheKeyplateIsTheTrackOfItsNote) {
  const scales::OrganScale& scale = GetParam();
  const ScaleOrgan o = OrganOf(scale);
  // One hole for every note of the scale, and none for another.
  std::vector<int> holes = scales::HoleNotes(scale);
  std::sort(holes.begin(), holes.end());
  ASSERT_EQ(holes, scale.MidiNotes);
  const printing::BookGeometry g = BookOf(o, o.Profile.Book);
  ASSERT_EQ(g.Tracks, static_cast<int>(scale.MidiNotes.size()));
  // The names the cut files write beside the tracks: each hole's own note.
  const std::vector<std::string> names =
      printing::TrackNames(o.Config, o.Derived, o.Profile, g.Tracks);
  for (int t = 1; t <= g.Tracks; ++t)
    EXPECT_EQ(names[t], printing::MidiNoteName(scales::HoleNotes(scale)[t - 1])) << "track " << t;
}

TEST_P(ScaleFolder, TheProfileGivesTheBookOfThePublishedFigures) {
  const scales::OrganScale& scale = GetParam();
  const ScaleOrgan o = OrganOf(scale);
  EXPECT_TRUE(o.Problems.empty()) << config::ProblemText(o.Problems.front());
  const scales::BookFigures& b = scale.Book;
  const config::BookProfile& p = o.Profile.Book;
  EXPECT_GT(p.Line, 0);  // the section is there, published figures or not
  const std::pair<const config::BookFigure*, double> figures[] = {{&p.Width, b.Width},
                                                                  {&p.FirstTrack, b.FirstTrack},
                                                                  {&p.TrackPitch, b.TrackPitch},
                                                                  {&p.HoleWidth, b.HoleWidth},
                                                                  {&p.Speed, b.Speed}};
  for (const auto& [figure, value] : figures) {
    EXPECT_EQ(figure->Given, value > 0);
    if (value > 0) {
      EXPECT_DOUBLE_EQ(figure->Value, value);
    }
  }
  // Whatever is published or not, the book is one the cut files can make.
  const printing::BookGeometry g = BookOf(o, p);
  EXPECT_TRUE(printing::BookGeometryProblems(g).empty())
      << printing::BookGeometryProblems(g).front();
  if (b.TrackPitch > 0) {
    for (int t = 1; t <= g.Tracks; ++t)
      EXPECT_NEAR(g.TrackY[t], b.FirstTrack + (t - 1) * b.TrackPitch, 1e-9) << "track " << t;
  }
}

// The template takes its tracks from the configuration's factors alone: they
// come as near the book's tracks as a printer unit (0.423 mm) lets them, and
// the template is as wide as the roll.
TEST(ScaleFolders, TheTemplatesTracksComeNearThePublishedOnes) {
  int published = 0;
  for (const scales::OrganScale& scale : scales::Scales()) {
    if (scale.Book.TrackPitch == 0) continue;
    ++published;
    const ScaleOrgan o = OrganOf(scale);
    const printing::BookGeometry book = BookOf(o, o.Profile.Book);
    const printing::BookGeometry printer = BookOf(o, {});
    ASSERT_EQ(printer.Tracks, book.Tracks) << scale.Name;
    for (int t = 1; t <= book.Tracks; ++t)
      EXPECT_NEAR(printer.TrackY[t], book.TrackY[t], 0.35) << scale.Name << " track " << t;
    // The right-hand mark lies one track pitch past the last track and then
    // its margin in whole printer units: within half a unit of the roll.
    EXPECT_NEAR(printer.Width.Value, scale.Book.Width, 25.4 / 60 / 2) << scale.Name;
  }
  EXPECT_GE(published, 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleFolder, ::testing::ValuesIn(scales::Scales()),
                         [](const auto& info) {
                           // "20-note-c": Notes20c
                           std::string name = info.param.Name;
                           name.erase(name.find("-note"), 5);
                           std::erase(name, '-');
                           return "Notes" + name;
                         });

const scales::OrganScale& ScaleNamed(const std::string& name) {
  for (const scales::OrganScale& scale : scales::Scales())
    if (scale.Name == name) return scale;
  ADD_FAILURE() << "no scale " << name;
  return scales::Scales().front();
}

printing::BookGeometry PublishedBook(const scales::OrganScale& scale) {
  const ScaleOrgan o = OrganOf(scale);
  return BookOf(o, o.Profile.Book);
}

// An organ that plays another organ's rolls: every note of the other, moved
// by the interval between their keys, has its track where the other has it,
// on a roll as wide. The 20-note organ in C is the 20-note organ a whole tone
// higher; the 26-note roll is the 20-note roll with six tracks more, in C
// (a minor seventh below the 20-note folder's B flat).
TEST(ScaleFolders, AnOrganPlaysTheRollsItIsMadeFor) {
  const struct {
    const char* Organ;
    const char* Rolls;
    int Shift;  // semitones from a note of Rolls to the same track's note of Organ
  } cases[] = {{"20-note-c", "20-note", 2}, {"26-note", "20-note", -10}};
  for (const auto& c : cases) {
    const scales::OrganScale& organ = ScaleNamed(c.Organ);
    const scales::OrganScale& rolls = ScaleNamed(c.Rolls);
    const printing::BookGeometry mine = PublishedBook(organ), theirs = PublishedBook(rolls);
    EXPECT_DOUBLE_EQ(mine.Width.Value, theirs.Width.Value) << c.Organ;
    for (int m : rolls.MidiNotes) {
      const int hole = scales::HoleOf(organ, m + c.Shift);
      ASSERT_GT(hole, 0) << c.Organ << " lacks " << m + c.Shift;
      EXPECT_NEAR(mine.TrackY[hole], theirs.TrackY[scales::HoleOf(rolls, m)], 1e-9)
          << c.Organ << " " << m + c.Shift;
    }
  }
  // The 26-note roll's six more: one in the bass margin, five in the treble's.
  const printing::BookGeometry g20 = PublishedBook(ScaleNamed("20-note"));
  const printing::BookGeometry g26 = PublishedBook(ScaleNamed("26-note"));
  EXPECT_NEAR(g26.TrackY[1], g20.TrackY[1] - 3.85, 1e-9);
  EXPECT_NEAR(g26.TrackY[26], g20.TrackY[20] + 5 * 3.85, 1e-9);
}

}  // namespace
