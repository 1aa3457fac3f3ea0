// SPDX-License-Identifier: GPL-2.0-or-later
// The program of a laser: the outline of every hole as the cut drawing has
// it, cut inside by half the kerf so that the hole comes out its drawn size,
// then the book's outline cut outside by as much; the beam off between.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "machine/program_writer.h"
#include "printing/book_drawing.h"

namespace machine {

namespace {

using printing::Millimetres;

constexpr double kChordMm = 0.01;  // how far a chord of an arc may fall inside it

struct BookPoint {
  double Along = 0, Across = 0;
};
using Outline = std::vector<BookPoint>;  // closed: the last point joins the first

// Points of an arc about c of radius r from angle a0 to a1 (radians), the
// first left out.
void AddArc(Outline& o, BookPoint c, double r, double a0, double a1) {
  const double most = r > kChordMm ? 2 * std::acos(1 - kChordMm / r) : std::numbers::pi;
  const double turn = a1 - a0;
  const int n = std::max(2, static_cast<int>(std::ceil(turn / std::min(most, turn / 2) - 1e-9)));
  for (int k = 1; k <= n; ++k) {
    const double a = a0 + turn * k / n;
    o.push_back({c.Along + r * std::cos(a), c.Across + r * std::sin(a)});
  }
}

// A rectangle with corners rounded by r, from its top left along the top.
Outline RoundedRectangle(double x0, double y0, double x1, double y1, double r) {
  constexpr double q = std::numbers::pi / 2;
  Outline o;
  if (r <= 1e-9) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  o.push_back({x0 + r, y0});
  if (x1 - r > x0 + r + 1e-9) o.push_back({x1 - r, y0});
  AddArc(o, {x1 - r, y0 + r}, r, -q, 0);
  if (y1 - r > y0 + r + 1e-9) o.push_back({x1, y1 - r});
  AddArc(o, {x1 - r, y1 - r}, r, 0, q);
  if (x1 - r > x0 + r + 1e-9) o.push_back({x0 + r, y1});
  AddArc(o, {x0 + r, y1 - r}, r, q, 2 * q);
  if (y1 - r > y0 + r + 1e-9) o.push_back({x0, y0 + r});
  AddArc(o, {x0 + r, y0 + r}, r, 2 * q, 3 * q);
  o.pop_back();  // the arc's end is the first point
  return o;
}

// In quarters, so that its points reach as far as the circle does.
Outline Circle(double along, double across, double r) {
  constexpr double q = std::numbers::pi / 2;
  Outline o = {{along + r, across}};
  for (int k = 0; k < 4; ++k) AddArc(o, {along, across}, r, k * q, (k + 1) * q);
  o.pop_back();
  return o;
}

double Perimeter(const Outline& o) {
  double length = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    const BookPoint& a = o[i];
    const BookPoint& b = o[(i + 1) % o.size()];
    length += std::hypot(b.Along - a.Along, b.Across - a.Across);
  }
  return length;
}

}  // namespace

Program LaserProgram(const Machine& m, const printing::BookGeometry& g,
                     const printing::BookMusic& music, const ProgramInput& input) {
  Program program;
  const std::vector<printing::Slot> slots = printing::FindSlots(g, music);
  const double half = g.HoleWidth.Value / 2, inset = m.Kerf.Value / 2;
  std::vector<double> along, across;
  for (const printing::Slot& s : slots) along.push_back(s.Start), across.push_back(g.TrackY[s.Track]);
  const std::vector<size_t> order = SerpentineOrder(along, across);

  ProgramWriter w{program};
  BeginProgram(w, m, "laser", input, music);
  program.Places = {"the set-up"};
  const std::string on = std::string(ModeWord(m.Mode)) + " S" + Millimetres(m.Power.Value);
  const std::string feed = " F" + Millimetres(m.Feed.Value);
  const int passes = std::max(1, static_cast<int>(m.Passes.Value));
  auto cut = [&](const Outline& o, int hole) {
    const MachinePoint start = ToMachine(m, o[0].Along, o[0].Across);
    program.MoveMm += w.MoveTo(start, hole);
    w.Line(m.TravelFeed.Value > 0
               ? "G1 " + Coordinates(start) + " F" + Millimetres(m.TravelFeed.Value)
               : "G0 " + Coordinates(start),
           hole);
    w.Line(on, hole);
    bool first = true;
    for (int pass = 0; pass < passes; ++pass)
      for (size_t i = 1; i <= o.size(); ++i) {
        const BookPoint& b = o[i % o.size()];
        const MachinePoint p = ToMachine(m, b.Along, b.Across);
        w.MoveTo(p, hole);
        w.Line("G1 " + Coordinates(p) + (first ? feed : ""), hole);
        first = false;
      }
    w.Line("M5", hole);
    program.CutMm += passes * Perimeter(o);
    ++program.Paths;
  };
  for (size_t k : order) {
    const printing::Slot& s = slots[k];
    const double y = g.TrackY[s.Track];
    program.Places.push_back(HolePlace(++program.Holes, s, music, input.TrackNames));
    std::vector<Outline> outlines;
    for (const printing::Piece& piece : s.Pieces) {
      const double length = piece.End - piece.Start;
      if (std::min(length, g.HoleWidth.Value) <= m.Kerf.Value + 1e-9) {
        program.Refused = program.Places.back() + " is " + Millimetres(length) + " by " +
                          Millimetres(g.HoleWidth.Value) + " mm: the kerf of " +
                          Millimetres(m.Kerf.Value) + " mm leaves no hole to cut";
        return program;
      }
      if (g.Shape == config::HoleShape::Round) {
        for (double middle : printing::RoundMarks(piece, g.HoleWidth.Value, g.MinGap.Value))
          outlines.push_back(Circle(middle, y, half - inset));
        continue;
      }
      const double r =
          g.Shape == config::HoleShape::Rounded ? std::min(half, length / 2) : 0;
      outlines.push_back(RoundedRectangle(piece.Start + inset, y - half + inset,
                                          piece.End - inset, y + half - inset,
                                          std::max(0.0, r - inset)));
    }
    w.Comment(program.Places.back(), program.Holes);
    for (const Outline& o : outlines) cut(o, program.Holes);
  }
  // The book's outline last: cut free, the card would move.
  const printing::BookLayout layout = printing::LayOut(g, music);
  const int outline = program.Holes + 1;
  program.Places.push_back("the book's outline");
  w.Comment("the book's outline", outline);
  cut(RoundedRectangle(-printing::kLeadMm - inset, -inset,
                       layout.length - printing::kLeadMm + inset, g.Width.Value + inset, 0),
      outline);
  w.Comment("end: " + std::to_string(program.Holes) + " holes, " +
                std::to_string(program.Paths) + " paths",
            0);
  program.Seconds = m.Feed.Value > 0 ? program.CutMm / m.Feed.Value * 60 : 0;
  if (m.TravelFeed.Value > 0) program.Seconds += program.MoveMm / m.TravelFeed.Value * 60;
  return program;
}

}  // namespace machine
