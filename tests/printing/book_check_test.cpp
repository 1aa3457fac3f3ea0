// SPDX-License-Identifier: GPL-2.0-or-later
// Slots, bridges, the checks and the repair, on a table of small tunes of
// one track, with round figures: columns of 1 mm, least hole and least gap
// 2 mm, slots of at most 20 mm, bridges of 2 mm; and the holes that a fold
// crosses.
#include "printing/book_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printing/book_drawing.h"

namespace {

using printing::BookGeometry;
using printing::BookMusic;
using printing::Finding;
using printing::FindingKind;

config::BookFigure Given(double value, int line) {
  return {value, true, line};
}

config::BookProfile RoundProfile() {
  config::BookProfile p;
  p.FirstTrack = Given(5, 2);
  p.TrackPitch = Given(5, 3);
  p.ColumnLength = Given(1, 4);
  p.MinHole = Given(2, 5);
  p.MinGap = Given(2, 6);
  p.MaxSlot = Given(20, 7);
  p.Bridge = Given(2, 8);
  return p;
}

// The book of a profile for an organ of three keys.
BookGeometry Resolved(const config::BookProfile& p) {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 3;
  return printing::ResolveBookGeometry(p, c, 3, printing::BookUnits{});
}

BookGeometry RoundFigures() {
  return Resolved(RoundProfile());
}

// Two bars; track 2 has a hole in the given columns (0 to 95).
BookMusic Music(const std::vector<int>& on) {
  BookMusic m;
  m.BarTicks = {7, 7};
  m.Holes.assign(96, "   ");
  for (int j : on) m.Holes[j][1] = '0';
  return m;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int j = from; j <= to; ++j) r.push_back(j);
  return r;
}

struct SlotWant {
  double start, end;
  int bridges;
};

struct Case {
  const char* name;
  std::vector<int> on;
  std::vector<SlotWant> slots;
  std::vector<std::string> findings;
  std::vector<int> cleared;  // columns the repair leaves out
  std::vector<std::string> unmended;
};

const std::vector<std::string> kNames = {"", "C4", "D4", "Swell"};

class BookTable : public ::testing::TestWithParam<Case> {};

TEST_P(BookTable, SlotsFindingsAndRepair) {
  const Case& k = GetParam();
  const BookGeometry g = RoundFigures();
  BookMusic music = Music(k.on);
  const std::vector<printing::Slot> slots = printing::FindSlots(g, music);
  ASSERT_EQ(slots.size(), k.slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].Track, 2);
    EXPECT_DOUBLE_EQ(slots[i].Start, k.slots[i].start) << i;
    EXPECT_DOUBLE_EQ(slots[i].End, k.slots[i].end) << i;
    ASSERT_EQ(slots[i].Bridges(), k.slots[i].bridges) << i;
    // Pieces of even length with bridges of 2 mm between, none over 20 mm.
    const auto& pieces = slots[i].Pieces;
    EXPECT_DOUBLE_EQ(pieces.front().Start, k.slots[i].start);
    EXPECT_DOUBLE_EQ(pieces.back().End, k.slots[i].end);
    for (size_t p = 0; p < pieces.size(); ++p) {
      EXPECT_LE(pieces[p].End - pieces[p].Start, 20 + 1e-9);
      EXPECT_NEAR(pieces[p].End - pieces[p].Start, pieces[0].End - pieces[0].Start, 1e-9);
      if (p > 0) {
        EXPECT_NEAR(pieces[p].Start - pieces[p - 1].End, 2, 1e-9);
      }
    }
  }
  std::vector<std::string> found;
  for (const Finding& f : printing::CheckBook(g, music))
    found.push_back(printing::FindingText(f, g, music, kNames));
  EXPECT_EQ(found, k.findings);

  const printing::RepairPlan plan = printing::PlanRepair(g, music);
  std::vector<int> cleared;
  for (const printing::Cell& cell : plan.Clear) {
    EXPECT_EQ(cell.Track, 2);
    cleared.push_back(cell.Column);
  }
  EXPECT_EQ(cleared, k.cleared);
  std::vector<std::string> unmended;
  for (const Finding& f : plan.Unmended)
    unmended.push_back(printing::FindingText(f, g, music, kNames));
  EXPECT_EQ(unmended, k.unmended);
  // What is mended holds afterwards, and nothing but the cleared cells changed.
  const BookMusic before = music;
  printing::ApplyRepair(plan, music);
  for (const Finding& f : printing::CheckBook(g, music))
    if (f.Kind == FindingKind::ShortGap) {
      EXPECT_EQ(plan.Unmended.size(), 1u) << printing::FindingText(f, g, music, kNames);
    }
  for (int j = 0; j < music.Columns(); ++j) {
    const bool clearedHere = std::find(cleared.begin(), cleared.end(), j) != cleared.end();
    EXPECT_EQ(music.Holes[j], clearedHere ? std::string("   ") : before.Holes[j]) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallTunes, BookTable,
    ::testing::Values(
        Case{"HeldAcrossABarLine", Range(40, 51), {{40, 52, 0}}, {}, {}, {}},
        Case{"LongerThanTheLongestSlot",
             Range(0, 44),
             {{0, 45, 2}},
             {"bar 1 column 1 track 2 (D4): a slot of 45 mm, longer than 20 mm: 2 bridges of 2 mm"},
             {},
             {}},
        Case{"ExactlyTheLongestSlot", Range(0, 19), {{0, 20, 0}}, {}, {}, {}},
        Case{"TwoNotesOneColumnApart",
             {0, 1, 2, 3, 4, 6, 7, 8, 9},
             {{0, 5, 0}, {6, 10, 0}},
             {"bar 1 column 6 track 2 (D4): a gap of 1 mm between two holes, shorter than the "
              "least gap of 2 mm"},
             {4},
             {}},
        Case{"TooCloseAcrossABarLine",
             {44, 45, 46, 47, 49, 50},
             {{44, 48, 0}, {49, 51, 0}},
             {"bar 2 column 1 track 2 (D4): a gap of 1 mm between two holes, shorter than the "
              "least gap of 2 mm"},
             {47},
             {}},
        Case{"ASingleColumnHole",
             {10},
             {{10, 11, 0}},
             {"bar 1 column 11 track 2 (D4): a hole of 1 mm, shorter than the least hole length "
              "of 2 mm"},
             {},
             {}},
        Case{"AGapThatCannotBeMended",
             {20, 21, 23, 24},
             {{20, 22, 0}, {23, 25, 0}},
             {"bar 1 column 23 track 2 (D4): a gap of 1 mm between two holes, shorter than the "
              "least gap of 2 mm"},
             {},
             {"bar 1 column 23 track 2 (D4): a gap of 1 mm between two holes, shorter than the "
              "least gap of 2 mm"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Bridges, TheFewestThatLeaveNoPieceTooLong) {
  EXPECT_EQ(printing::BridgesFor(60, 60, 2), 0);
  EXPECT_EQ(printing::BridgesFor(60.5, 60, 2), 1);
  EXPECT_EQ(printing::BridgesFor(122, 60, 2), 1);  // 60 + 2 + 60
  EXPECT_EQ(printing::BridgesFor(122.5, 60, 2), 2);
}

// A bridge as long as the slot, or longer, leaves no piece of it to cut:
// the slot is cut whole and the check names it.
TEST(Bridges, ThatWouldTakeTheWholeSlotAreNotMade) {
  EXPECT_EQ(printing::BridgesFor(28, 10, 30), 0);
  EXPECT_EQ(printing::BridgesFor(28, 1, 1000), 0);
  EXPECT_EQ(printing::BridgesFor(20, 5, 20), 0);    // the bridge is all of the slot
  EXPECT_EQ(printing::BridgesFor(20.5, 5, 20), 1);  // pieces of 0.25 mm
  config::BookProfile p;
  p.TrackPitch = Given(5, 3);
  p.ColumnLength = Given(1, 4);
  p.MaxSlot = Given(10, 7);
  p.Bridge = Given(30, 8);
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 3;
  const BookGeometry g = printing::ResolveBookGeometry(p, c, 3, printing::BookUnits{});
  const BookMusic music = Music(Range(0, 27));
  const std::vector<printing::Slot> slots = printing::FindSlots(g, music);
  ASSERT_EQ(slots.size(), 1u);
  ASSERT_EQ(slots[0].Pieces.size(), 1u);
  EXPECT_DOUBLE_EQ(slots[0].Pieces[0].Start, 0);
  EXPECT_DOUBLE_EQ(slots[0].Pieces[0].End, 28);
  std::vector<std::string> found;
  for (const Finding& f : printing::CheckBook(g, music))
    found.push_back(printing::FindingText(f, g, music, kNames));
  EXPECT_EQ(found, std::vector<std::string>{"bar 1 column 1 track 2 (D4): a slot of 28 mm, longer "
                                            "than 10 mm: a bridge of 30 mm does not fit in it"});
}

TEST(ColumnStarts, WithASpeedAColumnLastsItsBarsClockTicks) {
  config::BookProfile p;
  p.Speed = Given(100, 2);  // mm/s
  p.TickMs = Given(10, 3);  // 1 mm a clock tick
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 3;
  const BookGeometry g = printing::ResolveBookGeometry(p, c, 3, printing::BookUnits{});
  BookMusic m = Music({});
  m.BarTicks = {7, 3};
  const std::vector<double> starts = printing::ColumnStarts(g, m);
  EXPECT_DOUBLE_EQ(starts[1], 7);
  EXPECT_DOUBLE_EQ(starts[48], 48 * 7);
  EXPECT_DOUBLE_EQ(starts[49], 48 * 7 + 3);
  EXPECT_DOUBLE_EQ(starts[96], 48 * 10);
}

}  // namespace

namespace {

// Pages of 100 mm: the book's 30 mm of lead, the two bars of 1 mm columns and
// their tail take two pages, and the fold lies 70 mm into the music, at the
// start of bar 2's column 23.
BookGeometry FoldedFigures(config::HoleShape shape) {
  config::BookProfile p = RoundProfile();
  p.HoleWidth = Given(3, 9);
  p.PageLength = Given(100, 10);
  p.Shape = shape;
  p.ShapeGiven = true;
  return Resolved(p);
}

struct FoldCase {
  const char* name;
  config::HoleShape shape;
  std::vector<int> on;                 // track 2's columns
  std::vector<std::string> crossings;  // what the check says of the fold
};

class FoldCrossingTable : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldCrossingTable, EveryHoleTheFoldCrossesIsNamed) {
  const FoldCase& k = GetParam();
  const BookGeometry g = FoldedFigures(k.shape);
  const BookMusic music = Music(k.on);
  std::vector<std::string> crossings;
  for (const Finding& f : printing::CheckBook(g, music))
    if (f.Kind == FindingKind::FoldCross)
      crossings.push_back(printing::FindingText(f, g, music, kNames));
  EXPECT_EQ(crossings, k.crossings);
}

const std::string kAcross =
    "bar 2 column 23 track 2 (D4): a hole crosses the fold between pages 1 and 2, where the card "
    "would tear";

INSTANTIATE_TEST_SUITE_P(
    Folds, FoldCrossingTable,
    ::testing::Values(
        FoldCase{"AHoleAcrossTheFold", config::HoleShape::Rectangle, Range(65, 74), {kAcross}},
        FoldCase{"AHoleEndingAtTheFold", config::HoleShape::Rectangle, Range(60, 69), {}},
        FoldCase{"AHoleStartingAtTheFold", config::HoleShape::Rectangle, Range(70, 79), {}},
        // 22 mm: two pieces of 10 mm, and the bridge between them on the fold.
        FoldCase{"ABridgeOnTheFold", config::HoleShape::Rectangle, Range(59, 80), {}},
        // 30 mm: pieces of 14 mm from 60 and 76, the first across the fold.
        FoldCase{
            "APieceOfALongSlotAcrossTheFold", config::HoleShape::Rounded, Range(60, 89), {kAcross}},
        // A round mark 3 mm wide in the middle of the column before the fold
        // reaches over it; one two columns before it does not.
        FoldCase{"ARoundMarkOverTheFold",
                 config::HoleShape::Round,
                 {69},
                 {"bar 2 column 22 track 2 (D4): a hole crosses the fold between pages 1 and 2, "
                  "where the card would tear"}},
        FoldCase{"ARoundMarkClearOfTheFold", config::HoleShape::Round, {67}, {}}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// A book that starts on the right has its pages counted from there: the
// first fold along the music is the one nearest the drawing's right end.
TEST(Folds, CountedFromTheMusicsStart) {
  config::BookProfile p;
  p.ColumnLength = Given(1, 2);
  p.PageLength = Given(60, 3);
  p.Start = config::MusicStart::Right;
  p.StartGiven = true;
  const BookGeometry g = Resolved(p);
  // 30 + 96 + 10 mm on three pages of 60: the folds at 60 and 120 mm of the
  // drawing, 90 and 30 mm into the music that runs from 150 mm leftwards.
  const BookMusic music = Music(Range(25, 34));
  EXPECT_EQ(printing::FoldsAlong(g, printing::LayOut(g, music)), (std::vector<double>{30, 90}));
  std::vector<std::string> found;
  for (const Finding& f : printing::CheckBook(g, music))
    found.push_back(printing::FindingText(f, g, music, kNames));
  EXPECT_EQ(found, std::vector<std::string>{
                       "bar 1 column 31 track 2 (D4): a hole crosses the fold between pages 1 "
                       "and 2, where the card would tear"});
}

}  // namespace
