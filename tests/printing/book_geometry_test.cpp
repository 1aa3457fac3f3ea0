// SPDX-License-Identifier: GPL-2.0-or-later
// The geometry in force: the profile's figures with their lines, else the
// configuration's printer figures taken exactly, else the defaults; every
// track at first-track + (n - 1) x track-pitch.
#include "printing/book_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The demo organ's printer figures: 41 holes over 800 units, margins 10 and 10.
config::OrganConfig Demo() {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 41;
  c.HoleWidthFactor = 800;
  c.LeftMarginMark = 10;
  c.RightMarginMark = 10;
  c.RollSpacingFactor = 20;
  return c;
}

TEST(BookGeometry, WithoutTheSectionThePrinterFiguresExactlyAndTheDefaults) {
  const config::OrganConfig c = Demo();
  const printing::BookGeometry g = printing::ResolveBookGeometry({}, c, 41, printing::BookUnits{});
  // The printer's positions before its rounding to whole units: the left
  // margin mark, then one 800 / 41 units for every track.
  const double unit = 25.4 / 60, pitch = 800 * unit / 41;
  ASSERT_EQ(g.Tracks, 41);
  EXPECT_DOUBLE_EQ(g.TrackPitch.Value, pitch);
  EXPECT_DOUBLE_EQ(g.FirstTrack.Value, 10 * unit + pitch);
  for (int t = 1; t <= 41; ++t) EXPECT_NEAR(g.TrackY[t], (10 + t * 800.0 / 41) * unit, 1e-9) << t;
  EXPECT_NEAR(g.Width.Value, (20 + 42 * 800.0 / 41) * unit, 1e-9);
  EXPECT_DOUBLE_EQ(g.ColumnLength.Value, 20 * 25.4 / 216);
  EXPECT_DOUBLE_EQ(g.HoleWidth.Value, pitch * 2 / 3);
  EXPECT_EQ(g.MinHole.Value, 2);
  EXPECT_EQ(g.MinGap.Value, 2);
  EXPECT_EQ(g.MaxSlot.Value, 60);
  EXPECT_EQ(g.Bridge.Value, 2);
  EXPECT_EQ(g.PageLength.Value, 297);
  EXPECT_EQ(g.Shape, config::HoleShape::Rectangle);
  EXPECT_EQ(g.Start, config::MusicStart::Left);
  const std::vector<std::string> lines = printing::BookGeometryLines(g);
  EXPECT_EQ(lines[0], "width = 355.393 mm  (from TUNEWERK.CON: left-hand mark to right-hand mark)");
  EXPECT_EQ(lines[5], "min-hole = 2 mm  (default)");
  EXPECT_EQ(lines[9], "page-length = 297 mm  (default: the length of the paper's sheet)");
}

TEST(BookGeometry, TheProfilesFiguresSayTheirLines) {
  const char* ini =
      "[book]\n"
      "width = 120\n"
      "first-track = 6\n"
      "track-pitch = 4.5\n"
      "min-gap = 2.5\n"
      "hole-shape = rounded\n"
      "start = right\n"
      "speed = 50\n";
  config::OrganProfile profile;
  ASSERT_TRUE(config::ReadOrganProfile(ini, 0, profile).empty());
  const printing::BookGeometry g =
      printing::ResolveBookGeometry(profile.Book, Demo(), 20, printing::BookUnits{});
  EXPECT_EQ(g.Tracks, 20);
  EXPECT_DOUBLE_EQ(g.TrackY[1], 6);
  EXPECT_DOUBLE_EQ(g.TrackY[20], 6 + 19 * 4.5);
  EXPECT_DOUBLE_EQ(g.HoleWidth.Value, 3);
  EXPECT_DOUBLE_EQ(g.ColumnLength.Value, 0.5);  // 50 mm/s at the organ's 10 ms a tick
  const std::vector<std::string> lines = printing::BookGeometryLines(g);
  const std::vector<std::string> want = {
      "width = 120 mm  (TUNEWERK.INI line 2)",
      "first-track = 6 mm  (TUNEWERK.INI line 3)",
      "track-pitch = 4.5 mm  (TUNEWERK.INI line 4)",
      "hole-width = 3 mm  (default: two thirds of the track pitch)",
      "speed = 50 mm/s  (TUNEWERK.INI line 8)",
      "tick-ms = 10 ms  (the organ's clock tick (--organ-tick-ms))",
      "column-length = 0.5 mm a clock tick  (speed x tick-ms: this many mm a clock tick, times "
      "the bar's clock ticks)",
      "min-hole = 2 mm  (default)",
      "min-gap = 2.5 mm  (TUNEWERK.INI line 5)",
      "max-slot = 60 mm  (default)",
      "bridge = 2 mm  (default)",
      "page-length = 297 mm  (default: the length of the paper's sheet)",
      "hole-shape = rounded  (TUNEWERK.INI line 6)",
      "start = right  (TUNEWERK.INI line 7)",
      "tracks = 20  (the used keys that the keyplate holds)"};
  EXPECT_EQ(lines, want);
}

}  // namespace

namespace {

TEST(BookGeometry, FiguresThatCannotMakeABookAreNamed) {
  config::OrganProfile profile;
  ASSERT_TRUE(config::ReadOrganProfile("[book]\nwidth = 20\nfirst-track = 2\ntrack-pitch = 5\n"
                                       "hole-width = 5.5\n",
                                       0, profile)
                  .empty());
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 5;
  const printing::BookGeometry g =
      printing::ResolveBookGeometry(profile.Book, c, 5, printing::BookUnits{});
  const std::vector<std::string> want = {
      "the holes of tracks 1 to 5 reach from -0.75 to 24.75 mm, past the book's width of 20 mm",
      "the holes of tracks 1 and 2 touch: the hole width 5.5 mm is more than their distance of "
      "5 mm"};
  EXPECT_EQ(printing::BookGeometryProblems(g), want);
  profile.Book.Width.Value = 30;
  profile.Book.FirstTrack.Value = 5;
  profile.Book.HoleWidth.Value = 3;
  EXPECT_TRUE(printing::BookGeometryProblems(
                  printing::ResolveBookGeometry(profile.Book, c, 5, printing::BookUnits{}))
                  .empty());
}

}  // namespace

namespace {

// Every track at first-track + (n - 1) x track-pitch, whichever of the two
// figures the profile gives and the configuration gives the others: never
// the printer's positions rounded to its units, which step unevenly.
struct TrackCase {
  const char* name;
  const char* ini;
  int holes, widthFactor, leftMargin;
  double first, pitch;  // what the tracks must follow
};

class ExactTracks : public ::testing::TestWithParam<TrackCase> {};

TEST_P(ExactTracks, EveryTrackAtFirstPlusPitches) {
  const TrackCase& k = GetParam();
  config::OrganProfile profile;
  ASSERT_TRUE(config::ReadOrganProfile(k.ini, 0, profile).empty());
  config::OrganConfig c = Demo();
  c.KeyplateHoles = static_cast<int16_t>(k.holes);
  c.HoleWidthFactor = static_cast<int16_t>(k.widthFactor);
  c.LeftMarginMark = static_cast<int16_t>(k.leftMargin);
  const printing::BookGeometry g =
      printing::ResolveBookGeometry(profile.Book, c, k.holes, printing::BookUnits{});
  ASSERT_EQ(g.Tracks, k.holes);
  EXPECT_NEAR(g.FirstTrack.Value, k.first, 1e-9);
  EXPECT_NEAR(g.TrackPitch.Value, k.pitch, 1e-9);
  for (int t = 1; t <= g.Tracks; ++t)
    EXPECT_NEAR(g.TrackY[t], k.first + (t - 1) * k.pitch, 1e-9) << "track " << t;
}

constexpr double kUnit = 25.4 / 60;

INSTANTIATE_TEST_SUITE_P(
    BookGeometry, ExactTracks,
    ::testing::Values(
        // 41 holes over 800 units: the printer rounds 19.51 units a track to 19 or 20.
        TrackCase{"DemoFromTheConfiguration", "", 41, 800, 10, (10 + 800.0 / 41) * kUnit,
                  800.0 / 41 * kUnit},
        // 20 holes over 182 units: 9.1 units a track, 3.85 mm.
        TrackCase{"TwentyFromTheConfiguration", "", 20, 182, 14, (14 + 9.1) * kUnit, 9.1 * kUnit},
        TrackCase{"BothFromTheProfile", "[book]\nfirst-track = 9.95\ntrack-pitch = 3.85\n", 20, 182,
                  14, 9.95, 3.85},
        TrackCase{"PitchFromTheProfile", "[book]\ntrack-pitch = 3.85\n", 20, 182, 14,
                  (14 + 9.1) * kUnit, 3.85},
        TrackCase{"FirstTrackFromTheProfile", "[book]\nfirst-track = 9.95\n", 41, 800, 10, 9.95,
                  800.0 / 41 * kUnit}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });


// Figures are written as "%.3f" gives them, trailing zeros and a bare point
// cut, "-0" as "0": the same text on every path, whatever the figure.
std::string PrintedMillimetres(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

TEST(Millimetres, WritesWhatThePrintedFigureIsAtEveryMagnitudeAndEveryHalfThousandth) {
  std::vector<double> figures = {0,       -0.0,     0.0005,  0.0015,   1.0005,    2.675,
                                 -2.675,  0.1235,   -0.0004, -0.0005,  -0.0006,   9.9995,
                                 999.9995, 1e6 + 0.0005, 1e7,  123456789.0125, 1e12, -1e15,
                                 3.85,    9.95,     110,     0.001,    -0.001,    1.1e-9};
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-4, 10)(random));
    figures.push_back(std::uniform_real_distribution<double>(-1, 1)(random) * magnitude);
    // Figures on and beside a half thousandth, where the rounding turns.
    const double half = (std::floor(figures.back() * 1000) + 0.5) / 1000;
    figures.push_back(half);
    figures.push_back(std::nextafter(half, 0.0));
    figures.push_back(std::nextafter(half, 1e300));
  }
  for (double f : figures) ASSERT_EQ(printing::Millimetres(f), PrintedMillimetres(f)) << f;
  EXPECT_EQ(printing::Millimetres(std::nan("")), PrintedMillimetres(std::nan("")));
}

}  // namespace
