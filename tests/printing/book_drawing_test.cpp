// SPDX-License-Identifier: GPL-2.0-or-later
// The cut drawing: holes at their tracks and columns in CUT, folds at whole
// pages in FOLD, texts in TEXT; the other end for a book that starts on the
// right; the shapes; and the pieces for a cutter's bed.
#include "printing/book_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using platform::cut::Drawing;
using platform::cut::Layer;
using platform::cut::Path;
using printing::BookGeometry;
using printing::BookMusic;

config::BookFigure Given(double value) {
  return {value, true, 1};
}

BookGeometry Figures(double page = 100, config::HoleShape shape = config::HoleShape::Rectangle,
                     config::MusicStart start = config::MusicStart::Left) {
  config::BookProfile p;
  p.Width = Given(20);
  p.FirstTrack = Given(5);
  p.TrackPitch = Given(5);
  p.HoleWidth = Given(3);
  p.ColumnLength = Given(1);
  p.MaxSlot = Given(20);
  p.PageLength = Given(page);
  p.Shape = shape;
  p.ShapeGiven = true;
  p.Start = start;
  p.StartGiven = true;
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 3;
  return printing::ResolveBookGeometry(p, c, 3, printing::BookUnits{});
}

// Bars of three tracks: track t has a hole of two columns every 12 columns
// from column 2 t on.
BookMusic Music(int bars) {
  BookMusic m;
  m.BarTicks.assign(bars, 7);
  m.Holes.assign(bars * 48, "   ");
  for (int j = 0; j < bars * 48; ++j)
    for (int t = 1; t <= 3; ++t)
      if ((j - 2 * t) % 12 == 0 || (j - 2 * t) % 12 == 1) m.Holes[j][t - 1] = '0';
  return m;
}

struct Box {
  double x0, y0, x1, y1;
};

Box BoxOf(const Path& p) {
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const auto& v : p.points) {
    b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
    b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
  }
  return b;
}

const printing::CutInput kInput{"Galop", {"", "C5", "B4", "Swell"}};

TEST(CutDrawing, HolesAtTheirTracksAndColumnsOnWholePages) {
  const BookGeometry g = Figures();
  const BookMusic m = Music(2);
  const Drawing d = printing::BuildCutDrawing(g, m, kInput);
  // 30 mm of lead, 96 mm of music, a little after: two pages of 100 mm.
  EXPECT_DOUBLE_EQ(d.widthMm, 200);
  EXPECT_DOUBLE_EQ(d.heightMm, 20);
  std::vector<Box> holes;
  int folds = 0;
  for (size_t i = 1; i < d.paths.size(); ++i) {
    if (d.paths[i].layer == Layer::Fold) {
      ++folds;
      EXPECT_DOUBLE_EQ(d.paths[i].points[0].x, 100);
      continue;
    }
    ASSERT_EQ(d.paths[i].layer, Layer::Cut);
    ASSERT_TRUE(d.paths[i].closed);
    ASSERT_EQ(d.paths[i].points.size(), 4u);
    holes.push_back(BoxOf(d.paths[i]));
  }
  EXPECT_EQ(folds, 1);
  EXPECT_EQ(BoxOf(d.paths[0]).x1, 200);  // the outline
  ASSERT_EQ(holes.size(), 3u * 8);
  // Track 1's first hole: columns 2 and 3, 1.5 mm either side of 5 mm.
  EXPECT_DOUBLE_EQ(holes[0].x0, 32);
  EXPECT_DOUBLE_EQ(holes[0].x1, 34);
  EXPECT_DOUBLE_EQ(holes[0].y0, 3.5);
  EXPECT_DOUBLE_EQ(holes[0].y1, 6.5);
  EXPECT_DOUBLE_EQ(holes[8].y0, 8.5);  // track 2
  const auto text = [&](const std::string& s) {
    return std::find_if(d.texts.begin(), d.texts.end(),
                        [&](const auto& t) { return t.utf8 == s; }) != d.texts.end();
  };
  EXPECT_TRUE(text("Galop"));
  EXPECT_TRUE(text("1 C5"));
  EXPECT_TRUE(text("3 Swell"));
  EXPECT_TRUE(text("2"));  // bar 2
  for (const auto& t : d.texts) EXPECT_EQ(t.layer, Layer::Text);
}

TEST(CutDrawing, ABookThatStartsOnTheRightRunsFromTheOtherEnd) {
  const BookGeometry g = Figures(100, config::HoleShape::Rectangle, config::MusicStart::Right);
  const Drawing d = printing::BuildCutDrawing(g, Music(2), kInput);
  const Box first = BoxOf(d.paths[2]);
  EXPECT_DOUBLE_EQ(first.x1, 200 - 32);
  EXPECT_DOUBLE_EQ(first.x0, 200 - 34);
}

TEST(CutDrawing, RoundedEndsAndRoundPunchMarks) {
  Drawing d = printing::BuildCutDrawing(Figures(100, config::HoleShape::Rounded), Music(1), kInput);
  const Path& hole = d.paths[1];
  // Two columns of 1 mm: the ends are half circles of 1 mm, two quarters each.
  int arcs = 0;
  for (const auto& v : hole.points) arcs += v.bulge != 0;
  EXPECT_EQ(arcs, 4);
  EXPECT_DOUBLE_EQ(BoxOf(hole).x0, 32);
  EXPECT_DOUBLE_EQ(BoxOf(hole).x1, 34);
  d = printing::BuildCutDrawing(Figures(100, config::HoleShape::Round), Music(1), kInput);
  // Holes of 2 mm, shorter than the mark of 3: one mark in the middle of each.
  ASSERT_EQ(d.circles.size(), 3u * 4);
  EXPECT_DOUBLE_EQ(d.circles[0].x, 33);
  EXPECT_DOUBLE_EQ(d.circles[0].y, 5);
  EXPECT_DOUBLE_EQ(d.circles[0].r, 1.5);
}

// A held note punched round: a row of marks of the hole's width that keep
// the least gap of card between them and the slot's bridges, the first
// opening with the hole and the last closing with it.
struct RoundCase {
  const char* name;
  int columns;  // held from column 0, 1 mm each
  double minGap;
  int marks;
};

class RoundMarks : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundMarks, ARowThatKeepsTheGapsAndTheBridges) {
  const RoundCase& k = GetParam();
  config::BookProfile p;
  p.Width = Given(10);
  p.FirstTrack = Given(5);
  p.TrackPitch = Given(5);
  p.HoleWidth = Given(3);
  p.ColumnLength = Given(1);
  p.MaxSlot = Given(20);
  p.Bridge = Given(2);
  p.MinGap = Given(k.minGap);
  p.Shape = config::HoleShape::Round;
  p.ShapeGiven = true;
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 1;
  const BookGeometry g = printing::ResolveBookGeometry(p, c, 1, printing::BookUnits{});
  BookMusic m;
  m.BarTicks.assign(2, 7);
  m.Holes.assign(96, " ");
  for (int j = 0; j < k.columns; ++j) m.Holes[j] = "0";
  const std::vector<printing::Slot> slots = printing::FindSlots(g, m);
  ASSERT_EQ(slots.size(), 1u);
  const Drawing d = printing::BuildCutDrawing(g, m, {"Held", {}});
  ASSERT_EQ(static_cast<int>(d.circles.size()), k.marks);
  const double lead = printing::kLeadMm, r = 1.5;
  for (size_t i = 0; i < d.circles.size(); ++i) {
    const auto& mark = d.circles[i];
    EXPECT_DOUBLE_EQ(mark.r, r);
    EXPECT_DOUBLE_EQ(mark.y, 5);
    if (i > 0) {
      EXPECT_GE(mark.x - d.circles[i - 1].x, 3 + k.minGap - 1e-9) << i;
    }
    // Inside one piece of the slot: no mark crosses a bridge.
    if (k.columns >= 3) {
      const auto& pieces = slots[0].Pieces;
      EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                              [&](const printing::Piece& piece) {
                                return mark.x - r >= lead + piece.Start - 1e-9 &&
                                       mark.x + r <= lead + piece.End + 1e-9;
                              }))
          << "mark " << i << " at " << mark.x;
    }
  }
  if (k.columns >= 3) {
    EXPECT_DOUBLE_EQ(d.circles.front().x - r, lead);  // opens with the note
    if (k.marks > 1) {
      EXPECT_DOUBLE_EQ(d.circles.back().x + r, lead + k.columns);
    }
  } else {
    EXPECT_DOUBLE_EQ(d.circles[0].x, lead + k.columns / 2.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Held, RoundMarks,
    ::testing::Values(RoundCase{"OneColumnUnderTheMark", 1, 2, 1},
                      RoundCase{"OneMarkLong", 3, 2, 1}, RoundCase{"JustShortOfTwoMarks", 7, 2, 1},
                      RoundCase{"TwoMarksTheLeastGapApart", 8, 2, 2},
                      RoundCase{"ALongerRowSpreadEvenly", 19, 2, 4},
                      RoundCase{"ASlotWithTwoBridges", 45, 2, 9}, RoundCase{"AWiderGap", 19, 5, 3}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

// The track names in the lead: between the title and the first hole,
// every hole of the first column on, names of 20 characters; for a book
// that starts on the left they end before the first hole (by their right
// end, whatever the font), for one that starts on the right they begin
// after the last.
struct LabelCase {
  const char* name;
  config::HoleShape shape;
  config::MusicStart start;
  double firstCut;  // where the holes of the first column begin (or end, on the right)
};

class TrackLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TrackLabels, StayBetweenTheTitleAndTheFirstHole) {
  const LabelCase& k = GetParam();
  const BookGeometry g = Figures(100, k.shape, k.start);
  BookMusic m;
  m.BarTicks.assign(1, 7);
  m.Holes.assign(48, "   ");
  m.Holes[0] = "000";
  const printing::CutInput input{"Galop",
                                 {"", "Snare drum and block", "Bass drum with cymbal", "C5"}};
  const Drawing d = printing::BuildCutDrawing(g, m, input);
  const bool right = k.start == config::MusicStart::Right;
  const double titleEdge = right ? 100 - 6 - 0.93 * 2 : 6 + 2 + 0.24 * 2;
  int names = 0;
  for (const auto& t : d.texts) {
    if (t.angle != 0 || t.utf8.find(' ') == std::string::npos) continue;  // the title, bar numbers
    ++names;
    EXPECT_EQ(t.alignRight, !right) << t.utf8;
    if (right) {
      EXPECT_GE(t.x, k.firstCut + 1 - 1e-9) << t.utf8;
      EXPECT_LE(t.x + 0.42 * t.size * t.utf8.size(), titleEdge) << t.utf8;
    } else {
      EXPECT_LE(t.x, k.firstCut - 1 + 1e-9) << t.utf8;
      EXPECT_GE(t.x - 0.42 * t.size * t.utf8.size(), titleEdge) << t.utf8;
    }
    // No larger than the track pitch lets them be, and readable.
    EXPECT_LE(t.size, 2.5);
    EXPECT_GE(t.size, 0.8) << t.utf8;
  }
  EXPECT_EQ(names, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Lead, TrackLabels,
    ::testing::Values(
        LabelCase{"SlotsOnTheLeft", config::HoleShape::Rectangle, config::MusicStart::Left, 30},
        // A mark of 3 mm on a column of 1 mm reaches 1 mm into the lead.
        LabelCase{"RoundMarksOnTheLeft", config::HoleShape::Round, config::MusicStart::Left, 29},
        LabelCase{"SlotsOnTheRight", config::HoleShape::Rectangle, config::MusicStart::Right, 70},
        LabelCase{"RoundMarksOnTheRight", config::HoleShape::Round, config::MusicStart::Right, 71}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// The holes are numbered for cutting in the order of the book: by where
// they begin along it from its first column, then by track; every hole once.
TEST(CutDrawing, HolesAreNumberedInTheOrderOfTheBook) {
  for (config::MusicStart start : {config::MusicStart::Left, config::MusicStart::Right}) {
    for (config::HoleShape shape : {config::HoleShape::Rectangle, config::HoleShape::Round}) {
      SCOPED_TRACE(static_cast<int>(start) * 10 + static_cast<int>(shape));
      const Drawing d = printing::BuildCutDrawing(Figures(100, shape, start), Music(2), kInput);
      struct Hole {
        int order;
        double begins;  // along the book
        int track;
      };
      const bool right = start == config::MusicStart::Right;
      std::vector<Hole> holes;
      for (const Path& p : d.paths) {
        if (p.track == 0) continue;
        const Box b = BoxOf(p);
        holes.push_back({p.order, right ? -b.x1 : b.x0, p.track});
      }
      for (const auto& c : d.circles)
        holes.push_back({c.order, right ? -(c.x + c.r) : c.x - c.r, c.track});
      ASSERT_EQ(holes.size(), 3u * 8);
      std::sort(holes.begin(), holes.end(),
                [](const Hole& a, const Hole& b) { return a.order < b.order; });
      for (size_t i = 0; i < holes.size(); ++i) {
        EXPECT_EQ(holes[i].order, static_cast<int>(i) + 1);
        if (i == 0) continue;
        EXPECT_LE(holes[i - 1].begins, holes[i].begins + 1e-9) << i;
        if (holes[i - 1].begins == holes[i].begins) {
          EXPECT_LT(holes[i - 1].track, holes[i].track);
        }
      }
      // The tracks' kinds and names go with the drawing.
      ASSERT_EQ(d.tracks.size(), 4u);
      EXPECT_EQ(d.tracks[3].name, "Swell");
    }
  }
}

// The kerf: every hole drawn smaller by half of it all round, so that the
// beam cuts it at its size; one shorter than the kerf keeps a sliver at its
// middle; a kerf as wide as the holes leaves none and is refused.
struct KerfCase {
  const char* name;
  config::HoleShape shape;
  double kerf;
  int columns;         // track 1's hole from column 2
  double x0, x1;       // the hole drawn, along
  double halfAcross;   // and across, from its track
  double cornerRadius; // of a rounded hole's arcs
};

class Kerf : public ::testing::TestWithParam<KerfCase> {};

TEST_P(Kerf, ShrinksEveryHoleByHalfOfItAllRound) {
  const KerfCase& k = GetParam();
  BookMusic m;
  m.BarTicks.assign(1, 7);
  m.Holes.assign(48, "   ");
  for (int j = 2; j < 2 + k.columns; ++j) m.Holes[j] = "0  ";
  printing::CutInput input = kInput;
  input.kerfMm = k.kerf;
  const Drawing d = printing::BuildCutDrawing(Figures(100, k.shape), m, input);
  if (k.shape == config::HoleShape::Round) {
    ASSERT_EQ(d.circles.size(), 1u);
    EXPECT_NEAR(d.circles[0].x - d.circles[0].r, k.x0, 1e-9);
    EXPECT_NEAR(d.circles[0].x + d.circles[0].r, k.x1, 1e-9);
    EXPECT_NEAR(d.circles[0].r, k.halfAcross, 1e-9);
    return;
  }
  std::vector<const Path*> holes;
  for (const Path& p : d.paths)
    if (p.track == 1) holes.push_back(&p);
  ASSERT_EQ(holes.size(), 1u);
  const Box b = BoxOf(*holes[0]);
  EXPECT_NEAR(b.x0, k.x0, 1e-9);
  EXPECT_NEAR(b.x1, k.x1, 1e-9);
  EXPECT_NEAR(b.y0, 5 - k.halfAcross, 1e-9);
  EXPECT_NEAR(b.y1, 5 + k.halfAcross, 1e-9);
  const auto& points = holes[0]->points;
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].bulge == 0) continue;
    const double chord = std::hypot(points[(i + 1) % points.size()].x - points[i].x,
                                    points[(i + 1) % points.size()].y - points[i].y);
    EXPECT_NEAR(chord / std::sqrt(2.0), k.cornerRadius, 1e-9);  // a quarter circle
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holes, Kerf,
    ::testing::Values(
        KerfCase{"NoKerf", config::HoleShape::Rectangle, 0, 2, 32, 34, 1.5, 0},
        KerfCase{"Slot", config::HoleShape::Rectangle, 0.4, 2, 32.2, 33.8, 1.3, 0},
        KerfCase{"RoundedEnds", config::HoleShape::Rounded, 0.4, 4, 32.2, 35.8, 1.3, 1.3},
        KerfCase{"RoundedShortHole", config::HoleShape::Rounded, 0.4, 2, 32.2, 33.8, 1.3, 0.8},
        KerfCase{"RoundMark", config::HoleShape::Round, 0.4, 4, 32.2, 34.8, 1.3, 0},
        // One column of 1 mm under a kerf of 2.5 mm: a sliver of 0.05 mm.
        KerfCase{"ShorterThanTheKerf", config::HoleShape::Rectangle, 2.5, 1, 32.475, 32.525,
                 0.25, 0}),
    [](const ::testing::TestParamInfo<KerfCase>& info) { return std::string(info.param.name); });

TEST(CutDrawing, AKerfAsWideAsTheHolesIsAProblem) {
  const BookGeometry g = Figures();  // holes 3 mm wide
  EXPECT_EQ(printing::KerfProblem(g, 2.9), "");
  EXPECT_EQ(printing::KerfProblem(g, 3),
            "the kerf of 3 mm is as wide as the holes (3 mm) or wider: the beam would leave no "
            "hole to cut");
}

int CutHoles(const Drawing& d) {
  int n = 0;
  for (const auto& p : d.paths)
    n += p.layer == Layer::Cut && BoxOf(p).y1 - BoxOf(p).y0 < 5;  // not an outline
  return n;
}

int CutHoles(const std::vector<Drawing>& pieces) {
  int n = 0;
  for (const Drawing& d : pieces) n += CutHoles(d);
  return n;
}

TEST(CutDrawing, PiecesForTheBedCutAtFoldsWhereTheyCan) {
  const BookGeometry g = Figures(50);
  const BookMusic m = Music(4);  // 30 + 192 + 10: five pages of 50 mm
  const Drawing whole = printing::BuildCutDrawing(g, m, kInput);
  ASSERT_DOUBLE_EQ(whole.widthMm, 250);
  std::vector<Drawing> pieces;
  printing::BedPieces bedPieces;
  std::string error;
  ASSERT_TRUE(
      printing::SplitForBed(whole, g, printing::LayOut(g, m), {120, 30}, pieces, bedPieces, error))
      << error;
  // At the folds of 100 and 150 mm: a hole of track 1 begins at 200.
  EXPECT_EQ(bedPieces.Count, 3);
  ASSERT_EQ(pieces.size(), 3u);
  ASSERT_EQ(bedPieces.Pieces.size(), 3u);
  const double ends[] = {0, 100, 150, 250};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(bedPieces.Pieces[k].From, ends[k]);
    EXPECT_DOUBLE_EQ(bedPieces.Pieces[k].To, ends[k + 1]);
    EXPECT_DOUBLE_EQ(pieces[k].widthMm, ends[k + 1] - ends[k]);
    EXPECT_DOUBLE_EQ(pieces[k].heightMm, 20);
    EXPECT_EQ(pieces[k].title, "Galop");
    // The piece's own outline, the first of its paths.
    EXPECT_DOUBLE_EQ(BoxOf(pieces[k].paths[0]).x1, ends[k + 1] - ends[k]);
    const std::string number = "piece " + std::to_string(k + 1) + " of 3";
    EXPECT_TRUE(std::any_of(pieces[k].texts.begin(), pieces[k].texts.end(), [&](const auto& t) {
      return t.utf8 == number && t.layer == Layer::Text;
    })) << number;
    // Joint marks at both tracks of every cut: at the end of the first
    // piece, at both ends of the middle one, at the start of the last; they
    // lie where the neighbour's do.
    std::vector<Box> marks;
    for (const auto& p : pieces[k].paths)
      if (p.layer == Layer::Marks) marks.push_back(BoxOf(p));
    ASSERT_EQ(marks.size(), k == 1 ? 4u : 2u);
    for (const Box& b : marks) {
      EXPECT_TRUE(b.y0 == 5 || b.y0 == 15) << b.y0;
      EXPECT_TRUE(b.x0 == 0 || b.x1 == pieces[k].widthMm) << b.x0;
    }
  }
  EXPECT_EQ(CutHoles(pieces), CutHoles(whole));

  // A bed shorter than a page: cut where no hole crosses.
  ASSERT_TRUE(
      printing::SplitForBed(whole, g, printing::LayOut(g, m), {40, 30}, pieces, bedPieces, error))
      << error;
  EXPECT_EQ(pieces.size(), static_cast<size_t>(bedPieces.Count));
  for (const Drawing& piece : pieces) EXPECT_LE(piece.widthMm, 40 + 1e-9);
  EXPECT_EQ(CutHoles(pieces), CutHoles(whole));

  EXPECT_FALSE(
      printing::SplitForBed(whole, g, printing::LayOut(g, m), {120, 15}, pieces, bedPieces, error));
  EXPECT_EQ(error, "the book is 20 mm wide, more than the bed's 15 mm");
}

// The centre and radius of the arc from a to b of a's bulge, on the side it
// turns to (clockwise on the sheet for a positive bulge).
struct Arc {
  double x, y, r;
};
Arc ArcOf(const platform::cut::Vertex& a, const platform::cut::Vertex& b) {
  const double angle = 4 * std::atan(a.bulge);
  const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
  const double toCentre = chord / 2 / std::tan(angle / 2);
  const double x = (a.x + b.x) / 2 - dy / chord * toCentre;
  const double y = (a.y + b.y) / 2 + dx / chord * toCentre;
  return {x, y, std::hypot(a.x - x, a.y - y)};
}

// Track 2 held over four bars with no bridge (a slot of 192 mm on pages of
// 50 mm): no place within a bed of 70 mm is clear of it, so every cut splits
// it; the parts laid end to end are the whole hole. A round note is a row
// of marks with card between them, which a cut passes between.
TEST(CutDrawing, PiecesForTheBedSplitAHoleThatNoPlaceSpares) {
  for (config::HoleShape shape :
       {config::HoleShape::Rectangle, config::HoleShape::Rounded, config::HoleShape::Round}) {
    SCOPED_TRACE(static_cast<int>(shape));
    BookGeometry g = Figures(50, shape);
    g.MaxSlot.Value = 1000;
    BookMusic m;
    m.BarTicks.assign(4, 7);
    m.Holes.assign(4 * 48, " 0 ");
    const Drawing whole = printing::BuildCutDrawing(g, m, kInput);
    std::vector<Drawing> pieces;
    printing::BedPieces bed;
    std::string error;
    ASSERT_TRUE(
        printing::SplitForBed(whole, g, printing::LayOut(g, m), {70, 30}, pieces, bed, error))
        << error;
    const bool round = shape == config::HoleShape::Round;
    if (round) {
      // A held round note is a row of marks with card between them: the cuts
      // go between marks, and every mark stays whole.
      EXPECT_TRUE(bed.SplitCuts.empty());
      size_t marks = 0;
      for (const Drawing& piece : pieces) marks += piece.circles.size();
      EXPECT_EQ(marks, whole.circles.size());
      continue;
    }
    // Cut at the folds of 50, 100, 150 and 200 mm.
    std::vector<double> cuts = {0};
    for (const auto& cut : bed.SplitCuts) {
      EXPECT_EQ(cut.Holes, 1);
      EXPECT_DOUBLE_EQ(cut.X, 50.0 * static_cast<double>(cuts.size()));
      cuts.push_back(cut.X);
    }
    ASSERT_EQ(bed.SplitCuts.size(), 4u);
    EXPECT_EQ(bed.Count, static_cast<int>(cuts.size()));
    ASSERT_EQ(pieces.size(), cuts.size());
    // Every part, back at its place along the book: from 30 to 222 mm.
    double length = 0, lastEnd = 30;
    int parts = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
      for (const Path& p : pieces[k].paths) {
        const Box b = BoxOf(p);
        if (p.layer != Layer::Cut || b.y1 - b.y0 > 5) continue;
        EXPECT_NEAR(b.y0, 8.5, 1e-9);
        EXPECT_EQ(p.track, 2);
        EXPECT_NEAR(b.x0 + cuts[k], lastEnd, 1e-9) << "part " << parts;
        lastEnd = b.x1 + cuts[k];
        length += b.x1 - b.x0;
        ++parts;
        for (size_t i = 0; i < p.points.size(); ++i) {
          if (p.points[i].bulge == 0) continue;
          // An arc keeps its circle: a rounded end's of 1.5 mm.
          const Arc arc = ArcOf(p.points[i], p.points[(i + 1) % p.points.size()]);
          EXPECT_NEAR(arc.r, 1.5, 1e-9);
        }
      }
      for (const Path& p : pieces[k].paths) {
        if (p.layer == Layer::Cut) {
          EXPECT_LE(BoxOf(p).x1, 70 + 1e-9);
        }
      }
    }
    EXPECT_EQ(parts, 5);
    EXPECT_NEAR(length, 192, 1e-9);
    EXPECT_NEAR(lastEnd, 222, 1e-9);
  }
}

// Where a fold crosses a hole the card tears: the place is ringed in MARKS,
// neither cut nor engraved, in two halves either side of the fold, so that
// a bed cut along the fold leaves each half on its piece.
TEST(CutDrawing, AFoldAcrossAHoleIsRingedInMarks) {
  BookGeometry g = Figures(50);
  g.MaxSlot.Value = 1000;
  BookMusic m;
  m.BarTicks.assign(4, 7);
  m.Holes.assign(4 * 48, "   ");
  // Track 2 held over all four bars (30 to 222 mm): every fold crosses it.
  for (auto& line : m.Holes) line[1] = '0';
  // Track 3 ends at the fold of 100 mm and starts at the fold of 150 mm:
  // touching a fold is no crossing.
  for (int j = 60; j < 70; ++j) m.Holes[j][2] = '0';
  for (int j = 120; j < 126; ++j) m.Holes[j][2] = '0';
  const Drawing whole = printing::BuildCutDrawing(g, m, kInput);
  std::vector<const Path*> marks;
  for (const Path& p : whole.paths)
    if (p.layer == Layer::Marks) marks.push_back(&p);
  ASSERT_EQ(marks.size(), 2u * 4);  // the folds at 50, 100, 150 and 200 mm
  for (size_t i = 0; i < marks.size(); ++i) {
    const Path& p = *marks[i];
    EXPECT_FALSE(p.closed);
    const double fold = 50.0 * static_cast<double>(i / 2 + 1);
    // From the fold, round the hole's side, and back to the fold: 0.5 mm
    // off the hole's width of 3 mm, around track 2's middle.
    ASSERT_EQ(p.points.size(), 3u);
    EXPECT_DOUBLE_EQ(p.points.front().x, fold);
    EXPECT_DOUBLE_EQ(p.points.back().x, fold);
    EXPECT_DOUBLE_EQ(std::abs(p.points[1].x - fold), 2);
    for (size_t k = 0; k < 2; ++k) {
      const Arc arc = ArcOf(p.points[k], p.points[k + 1]);
      EXPECT_NEAR(arc.x, fold, 1e-9);
      EXPECT_NEAR(arc.y, 10, 1e-9);
      EXPECT_NEAR(arc.r, 2, 1e-9);
    }
    // one half on each side
    EXPECT_EQ(p.points[1].x > fold, i % 2 == 0) << i;
  }

  // Track 2 alone is cut for the bed at the folds (as a hole that no place
  // spares is): each piece keeps the halves on its side.
  for (auto& line : m.Holes) line[2] = ' ';
  const Drawing held = printing::BuildCutDrawing(g, m, kInput);
  std::vector<Drawing> pieces;
  printing::BedPieces bed;
  std::string error;
  ASSERT_TRUE(printing::SplitForBed(held, g, printing::LayOut(g, m), {70, 30}, pieces, bed, error))
      << error;
  ASSERT_EQ(bed.Count, 5);
  ASSERT_EQ(pieces.size(), 5u);
  int kept = 0;
  for (const Drawing& piece : pieces)
    for (const Path& p : piece.paths) {
      // The rings' halves, apart from the joint ticks (straight lines) in MARKS.
      if (p.layer != Layer::Marks || p.closed || p.points.size() != 3) continue;
      ++kept;
      const Box b = BoxOf(p);
      EXPECT_GE(b.x0, -1e-9);
      EXPECT_LE(b.x1, piece.widthMm + 1e-9);
    }
  EXPECT_EQ(kept, 2 * 4);
}

}  // namespace
