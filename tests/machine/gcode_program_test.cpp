// SPDX-License-Identifier: GPL-2.0-or-later
// The programs of a punch and a laser read back by the tests' own G-code
// reader and held against the book model: every hole made once and whole,
// nothing outside a hole, the book never moved back under a punch, the beam
// never on during a rapid move, the laser's outlines those of the cut
// drawing with the kerf allowed for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gcode_reader.h"
#include "machine/gcode_program.h"
#include "printing/book_drawing.h"
#include "printing/book_slots.h"

namespace {

using gcodetest::Near;

constexpr int kTracks = 5;

// Tracks 5 mm apart from 5 mm in, holes 3 mm wide, columns of 1 mm.
printing::BookGeometry Geometry(config::HoleShape shape, config::MusicStart start, double page) {
  printing::BookGeometry g;
  g.Tracks = kTracks;
  g.TrackY.assign(kTracks + 1, 0);
  for (int t = 1; t <= kTracks; ++t) g.TrackY[t] = 5.0 * t;
  g.Width = {30, "test"};
  g.FirstTrack = {5, "test"};
  g.TrackPitch = {5, "test"};
  g.HoleWidth = {3, "test"};
  g.ColumnLength = {1, "test"};
  g.MinHole = {2, "test"};
  g.MinGap = {2, "test"};
  g.MaxSlot = {20, "test"};
  g.Bridge = {2, "test"};
  g.PageLength = {page, "test"};
  g.Shape = shape;
  g.Start = start;
  return g;
}

struct Cell {
  int Column, Track;
};

printing::BookMusic Music(int bars, const std::vector<Cell>& cells, int firstBar) {
  printing::BookMusic music;
  music.FirstBar = firstBar;
  music.Holes.assign(bars * printing::kBookBarColumns, std::string(kTracks, ' '));
  music.BarTicks.assign(bars, 7);
  for (const Cell& c : cells) music.Holes[c.Column][c.Track - 1] = '0';
  return music;
}

std::vector<Cell> Held(int track, int from, int to) {
  std::vector<Cell> cells;
  for (int c = from; c <= to; ++c) cells.push_back({c, track});
  return cells;
}

std::vector<Cell> Join(std::vector<std::vector<Cell>> parts) {
  std::vector<Cell> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct TuneCase {
  const char* name;
  std::vector<Cell> cells;
  int bars = 2;
  int firstBar = 1;
  config::HoleShape shape = config::HoleShape::Rectangle;
  config::MusicStart start = config::MusicStart::Left;
  double page = 297;
};

std::vector<Cell> EveryTrack() {
  std::vector<Cell> cells;
  for (int t = 1; t <= kTracks; ++t)
    for (int c = 30; c <= 33; ++c) cells.push_back({c, t});
  return cells;
}

const TuneCase kTunes[] = {
    {"SingleHole", {{10, 3}}},
    {"SlotAcrossABarLine", Held(2, 44, 51)},
    {"SlotWithBridges", Held(4, 5, 54)},
    {"RoundHoles", Join({Held(1, 0, 5), {{20, 3}}, Held(5, 60, 61)}), 2, 1,
     config::HoleShape::Round},
    {"EveryTrackOn", EveryTrack()},
    {"StartRight", Join({Held(2, 44, 51), {{3, 5}, {4, 5}}}), 2, 1, config::HoleShape::Rectangle,
     config::MusicStart::Right},
    {"ARangeOfBars", Join({Held(1, 2, 9), Held(3, 40, 47)}), 1, 3},
    {"RoundedAcrossFolds", Join({Held(1, 0, 3), Held(2, 7, 13), Held(3, 8, 8), Held(4, 80, 86)}), 2, 1,
     config::HoleShape::Rounded, config::MusicStart::Left, 40},
};

struct MachineCase {
  const char* name;
  config::MachineProfile profile;
};

void PrintTo(const TuneCase& k, std::ostream* os) {
  *os << k.name;
}
void PrintTo(const MachineCase& k, std::ostream* os) {
  *os << k.name;
}

config::MachineProfile Punch() {
  config::MachineProfile p;
  p.Line = 1;
  p.Kind = config::MachineKind::Punch;
  return p;
}

config::MachineProfile Laser() {
  config::MachineProfile p;
  p.Line = 1;
  p.Kind = config::MachineKind::Laser;
  p.Power = {300, true, 2};
  p.Feed = {600, true, 3};
  return p;
}

const MachineCase kMachines[] = {
    {"Punch", Punch()},
    {"PunchWiredYAcrossReversed",
     [] {
       config::MachineProfile p = Punch();
       p.Along = {'Y', false};
       p.Across = {'X', true};
       p.OriginAlong = -30, p.OriginAcross = 40;
       p.Feed = {2000, true, 4};
       p.Dwell = {50, true, 5};
       p.PunchWidth = {2.5, true, 6};
       p.PunchOverlap = {1, true, 7};
       return p;
     }()},
    {"PunchPageFed",
     [] {
       config::MachineProfile p = Punch();
       p.PauseAtFold = true;
       p.OriginAlong = -30;
       p.PunchCommand = "M101";
       return p;
     }()},
    {"Laser", Laser()},
    {"LaserKerfPassesReversed",
     [] {
       config::MachineProfile p = Laser();
       p.Kerf = {0.2, true, 4};
       p.Passes = {2, true, 5};
       p.Mode = config::LaserMode::Constant;
       p.TravelFeed = {3000, true, 6};
       p.Along = {'X', true};
       p.OriginAlong = 400;
       return p;
     }()},
};

const std::vector<std::string> kNames = {"", "C4", "D4", "Bang!", "F4", "Snare"};

// A machine point back on the book: along it (page by page on a page-fed
// punch) and across it.
void ToBook(const machine::Machine& m, const printing::BookGeometry& g, const gcodetest::Point& p,
            int page, double& along, double& across) {
  double a = m.Along.Name == 'X' ? p.X : p.Y, c = m.Along.Name == 'X' ? p.Y : p.X;
  if (m.Along.Reversed) a = -a;
  if (m.Across.Reversed) c = -c;
  along = a + m.OriginAlong + (m.PauseAtFold ? page * g.PageLength.Value : 0);
  across = c + m.OriginAcross;
}

class GcodeProgram : public ::testing::TestWithParam<std::tuple<TuneCase, MachineCase>> {};

void CheckPunch(const machine::Machine& m, const printing::BookGeometry& g,
                const printing::BookMusic& music, const gcodetest::Reading& r) {
  const std::vector<printing::Slot> slots = printing::FindSlots(g, music);
  const double w = m.PunchWidth.Value;
  // What each piece of each slot got: the punches' middles.
  std::map<std::pair<size_t, size_t>, std::vector<double>> made;
  double before = -1e9;
  for (const gcodetest::Punch& punch : r.Punches) {
    double along = 0, across = 0;
    ToBook(m, g, punch.At, punch.Page, along, across);
    EXPECT_GE(along, before - 1e-6) << "the book moved back";
    before = along;
    if (m.PauseAtFold) {
      EXPECT_EQ(static_cast<int>((along + printing::kLeadMm) / g.PageLength.Value), punch.Page)
          << "a punch of another page than the one fed in, at " << along;
    }
    bool inside = false;
    for (size_t i = 0; i < slots.size() && !inside; ++i) {
      if (!Near(g.TrackY[slots[i].Track], across)) continue;
      for (size_t k = 0; k < slots[i].Pieces.size() && !inside; ++k) {
        const printing::Piece& piece = slots[i].Pieces[k];
        const double length = piece.End - piece.Start;
        if (g.Shape == config::HoleShape::Round) {
          for (double mark : printing::RoundMarks(piece, g.HoleWidth.Value, g.MinGap.Value))
            inside = inside || Near(mark, along);
        } else if (length <= w) {
          inside = Near(along, (piece.Start + piece.End) / 2);
        } else {
          inside = along - w / 2 >= piece.Start - 1e-3 && along + w / 2 <= piece.End + 1e-3;
        }
        if (inside) made[{i, k}].push_back(along);
      }
    }
    EXPECT_TRUE(inside) << "a punch outside every hole at " << along << ", " << across;
  }
  for (size_t i = 0; i < slots.size(); ++i)
    for (size_t k = 0; k < slots[i].Pieces.size(); ++k) {
      std::vector<double> middles = made[{i, k}];
      ASSERT_FALSE(middles.empty()) << "hole of track " << slots[i].Track << " not punched";
      std::sort(middles.begin(), middles.end());
      EXPECT_EQ(std::adjacent_find(middles.begin(), middles.end(),
                                   [](double a, double b) { return Near(a, b); }),
                middles.end())
          << "a punch made twice";
      const printing::Piece& piece = slots[i].Pieces[k];
      if (g.Shape == config::HoleShape::Round || piece.End - piece.Start <= w) continue;
      // Whole: from its start to its end, each punch over the last.
      EXPECT_TRUE(Near(middles.front() - w / 2, piece.Start));
      EXPECT_TRUE(Near(middles.back() + w / 2, piece.End));
      for (size_t j = 1; j < middles.size(); ++j)
        EXPECT_LE(middles[j] - middles[j - 1], w - m.PunchOverlap.Value + 1e-6);
    }
  EXPECT_EQ(r.HoleComments.size(), slots.size());
}

struct Box {
  double a0 = 1e9, a1 = -1e9, c0 = 1e9, c1 = -1e9;
  void Add(double along, double across) {
    a0 = std::min(a0, along), a1 = std::max(a1, along);
    c0 = std::min(c0, across), c1 = std::max(c1, across);
  }
  bool Same(const Box& b) const {
    return Near(a0, b.a0) && Near(a1, b.a1) && Near(c0, b.c0) && Near(c1, b.c1);
  }
};

void CheckLaser(const machine::Machine& m, const printing::BookGeometry& g,
                const printing::BookMusic& music, const gcodetest::Reading& r) {
  // The cut drawing's outlines, turned from the drawing's X to along the book.
  const printing::BookLayout layout = printing::LayOut(g, music);
  auto alongOf = [&](double x) {
    return g.Start == config::MusicStart::Right ? layout.length - printing::kLeadMm - x
                                                : x - printing::kLeadMm;
  };
  const platform::cut::Drawing d = printing::BuildCutDrawing(g, music, {"T", kNames});
  std::vector<Box> holes;
  const double k = m.Kerf.Value / 2;
  for (size_t i = 1; i < d.paths.size(); ++i) {
    if (d.paths[i].layer != platform::cut::Layer::Cut) continue;
    Box b;
    for (const auto& v : d.paths[i].points) b.Add(alongOf(v.x), v.y);
    holes.push_back({b.a0 + k, b.a1 - k, b.c0 + k, b.c1 - k});
  }
  for (const auto& c : d.circles)
    holes.push_back({std::min(alongOf(c.x - c.r), alongOf(c.x + c.r)) + k,
                     std::max(alongOf(c.x - c.r), alongOf(c.x + c.r)) - k, c.y - c.r + k,
                     c.y + c.r - k});
  Box book;
  for (const auto& v : d.paths[0].points) book.Add(alongOf(v.x), v.y);
  book = {book.a0 - k, book.a1 + k, book.c0 - k, book.c1 + k};

  ASSERT_EQ(r.Paths.size(), holes.size() + 1);
  std::vector<bool> used(holes.size(), false);
  const int passes = static_cast<int>(m.Passes.Value);
  for (size_t i = 0; i < r.Paths.size(); ++i) {
    const gcodetest::Path& path = r.Paths[i];
    ASSERT_GE(path.Points.size(), 4u);
    EXPECT_TRUE(Near(path.Points.front().X, path.Points.back().X) &&
                Near(path.Points.front().Y, path.Points.back().Y))
        << "path " << i << " is not closed";
    EXPECT_EQ((path.Points.size() - 1) % passes, 0u);
    Box b;
    for (const auto& p : path.Points) {
      double along = 0, across = 0;
      ToBook(m, g, p, 0, along, across);
      b.Add(along, across);
    }
    const bool last = i + 1 == r.Paths.size();
    EXPECT_EQ(path.Outline, last) << "the book's outline comes after every hole";
    if (last) {
      EXPECT_TRUE(b.Same(book)) << b.a0 << " " << b.a1 << " " << b.c0 << " " << b.c1;
      continue;
    }
    bool found = false;
    for (size_t h = 0; h < holes.size() && !found; ++h)
      if (!used[h] && b.Same(holes[h])) used[h] = found = true;
    EXPECT_TRUE(found) << "a path that is no hole of the drawing (or one cut twice): " << b.a0
                       << " " << b.a1 << " " << b.c0 << " " << b.c1;
  }
  EXPECT_FALSE(r.BeamOnAtEnd);
  EXPECT_EQ(r.HoleComments.size(), printing::FindSlots(g, music).size());
}

TEST_P(GcodeProgram, MakesEveryHoleOnceAndNothingElse) {
  const auto& [tune, mc] = GetParam();
  const printing::BookGeometry g = Geometry(tune.shape, tune.start, tune.page);
  const printing::BookMusic music = Music(tune.bars, tune.cells, tune.firstBar);
  const machine::Machine m = machine::ResolveMachine(mc.profile);
  const machine::Program program = machine::MakeProgram(m, g, music, {"Title (test)!", kNames});
  ASSERT_EQ(program.Refused, "");
  const std::string text = machine::ProgramText(program);
  const gcodetest::Reading r = gcodetest::ReadProgram(text, m.PunchCommand);
  for (const std::string& error : r.Errors) ADD_FAILURE() << error;
  EXPECT_EQ(program.Holes, static_cast<int>(printing::FindSlots(g, music).size()));
  // The comments name the holes in order, and the hole of every line.
  for (size_t i = 0; i < r.HoleComments.size(); ++i)
    EXPECT_EQ(r.HoleComments[i].rfind("; hole " + std::to_string(i + 1) + ": bar ", 0), 0u)
        << r.HoleComments[i];
  if (m.Kind == config::MachineKind::Punch) {
    EXPECT_EQ(static_cast<int>(r.Punches.size()), program.Punches);
    CheckPunch(m, g, music, r);
  } else {
    EXPECT_EQ(text.find("G21 G90\nM5\n"), text.find('\n') + 1) << "the beam off at the start";
    CheckLaser(m, g, music, r);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, GcodeProgram, ::testing::Combine(::testing::ValuesIn(kTunes), ::testing::ValuesIn(kMachines)),
    [](const ::testing::TestParamInfo<std::tuple<TuneCase, MachineCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(GcodeProgram, APunchStepsByItsWidthLessTheOverlapAndEndsFlush) {
  struct Case {
    double start, end;
    std::vector<double> middles;
  };
  const Case cases[] = {
      {0, 2, {1}},                 // shorter than the punch: its middle
      {10, 13, {11.5}},            // as long as the punch
      {0, 5.5, {1.5, 4}},          // two punches, 0.5 mm over each other
      {0, 6, {1.5, 4, 4.5}},       // the last flush with the end
      {0, 8.5, {1.5, 4, 6.5, 7}},  // and never past it
  };
  for (const Case& k : cases) {
    const std::vector<double> got = machine::PunchMiddles({k.start, k.end}, 3, 0.5);
    ASSERT_EQ(got.size(), k.middles.size()) << k.end;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.middles[i], 1e-9) << k.end;
  }
}

// Characters that GRBL takes at once wherever they stand never reach it in a comment.
TEST(GcodeProgram, CommentsHoldNothingTheControllerActsOn) {
  EXPECT_EQ(machine::CommentText("Bang! (loud) ~ ? \x84 \xC3\xA4 ok;"), "Bang_ _loud_ _ _ _ _ ok;");
  const printing::BookGeometry g =
      Geometry(config::HoleShape::Rectangle, config::MusicStart::Left, 297);
  const machine::Program p = machine::MakeProgram(machine::ResolveMachine(Punch()), g,
                                                  Music(1, {{0, 3}}, 1), {"Hey! \xC3\xA4", kNames});
  EXPECT_EQ(machine::ProgramText(p),
            "; TUNEWERK book punch: Hey_ _, bars 1 to 1\n"
            "G21 G90\n"
            "; hole 1: bar 1 col 1 track 3 Bang_\n"
            "G0 X0.5 Y15\n"
            "M100\n"
            "; end: 1 holes, 1 punches\n");
}

// A run that starts at a hole gets the set-up and every line from that
// hole's first on: punches of other holes after it too.
TEST(GcodeProgram, ARunFromAHoleSendsTheSetUpAndAllFromItsFirstLine) {
  const printing::BookGeometry g =
      Geometry(config::HoleShape::Rectangle, config::MusicStart::Left, 297);
  config::MachineProfile profile = Punch();
  profile.Home = true;
  const machine::Program p = machine::MakeProgram(
      machine::ResolveMachine(profile), g, Music(1, Join({Held(1, 0, 5), Held(2, 2, 3)}), 1),
      {"T", kNames});
  ASSERT_EQ(p.Holes, 2);
  const std::vector<std::string> from2 = machine::LinesFrom(p, 2);
  const std::vector<std::string> want = {
      "; TUNEWERK book punch: T, bars 1 to 1", "G21 G90", "$H",
      "; hole 2: bar 1 col 3 track 2 D4",      "G0 X3 Y10", "M100",
      "G0 X4 Y5",                              "M100",
      "G0 X4.5 Y5",                            "M100",
      "; end: 2 holes, 4 punches"};
  EXPECT_EQ(from2, want);
  EXPECT_EQ(machine::LinesFrom(p, 1).size(), p.Lines.size());
}

TEST(GcodeProgram, MovesPastTheTravelAreNamedWithTheirHole) {
  const printing::BookGeometry g =
      Geometry(config::HoleShape::Rectangle, config::MusicStart::Left, 297);
  config::MachineProfile profile = Punch();
  profile.MaxX = {50, true, 3};
  profile.MaxY = {100, true, 4};
  const machine::Machine m = machine::ResolveMachine(profile);
  const printing::BookMusic music = Music(2, {{10, 1}, {60, 2}}, 1);
  machine::Program p = machine::MakeProgram(m, g, music, {"T", kNames});
  EXPECT_EQ(machine::TravelProblems(p, m),
            std::vector<std::string>{"the program moves to X 60.5 mm (hole 2: bar 2 col 13 track 2 "
                                     "D4), outside the machine's travel of 0 to 50 mm (max-x)"});
  profile.OriginAcross = 10;  // track 1 at Y -5
  profile.MaxX = {100, true, 3};
  p = machine::MakeProgram(machine::ResolveMachine(profile), g, music, {"T", kNames});
  EXPECT_EQ(machine::TravelProblems(p, machine::ResolveMachine(profile)),
            std::vector<std::string>{"the program moves to Y -5 mm (hole 1: bar 1 col 11 track 1 "
                                     "C4), outside the machine's travel of 0 to 100 mm (max-y)"});
}

TEST(GcodeProgram, AKerfAsWideAsAHoleIsRefused) {
  const printing::BookGeometry g =
      Geometry(config::HoleShape::Rectangle, config::MusicStart::Left, 297);
  config::MachineProfile profile = Laser();
  profile.Kerf = {1, true, 4};
  const machine::Program p =
      machine::MakeProgram(machine::ResolveMachine(profile), g, Music(1, {{4, 2}}, 1), {"T", kNames});
  EXPECT_EQ(p.Refused,
            "hole 1: bar 1 col 5 track 2 D4 is 1 by 3 mm: the kerf of 1 mm leaves no hole to cut");
  EXPECT_TRUE(p.Lines.empty());
}

}  // namespace
