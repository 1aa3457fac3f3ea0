// The geometry in force: the profile's figures with their lines, else the
// configuration's as the PDF template draws them, else the defaults.
#include "printing/book_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/pdf_template.h"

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

TEST(BookGeometry, WithoutTheSectionTheTemplatesFiguresAndTheDefaults) {
  const config::OrganConfig c = Demo();
  const printing::BookGeometry g = printing::ResolveBookGeometry({}, c, 41, printing::BookUnits{});
  // The PDF template's own geometry, track for track.
  const printing::PdfGeometry pdf = printing::TemplateGeometry(42, c, printing::PdfSettings{});
  ASSERT_EQ(g.Tracks, 41);
  for (int t = 1; t <= 41; ++t) EXPECT_DOUBLE_EQ(g.TrackY[t], pdf.holeX(t)) << t;
  EXPECT_DOUBLE_EQ(g.Width.Value, pdf.rightMarkX);
  EXPECT_DOUBLE_EQ(g.ColumnLength.Value, pdf.columnLength);
  EXPECT_DOUBLE_EQ(g.HoleWidth.Value, pdf.holeWidth);
  EXPECT_DOUBLE_EQ(g.TrackPitch.Value, 800 * 25.4 / 60 / 41);
  EXPECT_EQ(g.MinHole.Value, 2);
  EXPECT_EQ(g.MinGap.Value, 2);
  EXPECT_EQ(g.MaxSlot.Value, 60);
  EXPECT_EQ(g.Bridge.Value, 2);
  EXPECT_EQ(g.PageLength.Value, 297);
  EXPECT_EQ(g.Shape, config::HoleShape::Rectangle);
  EXPECT_EQ(g.Start, config::MusicStart::Left);
  const std::vector<std::string> lines = printing::BookGeometryLines(g);
  EXPECT_EQ(lines[0], "width = 355.6 mm  (from TUNEWERK.CON: left-hand mark to right-hand mark)");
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
