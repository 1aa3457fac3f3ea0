// SPDX-License-Identifier: GPL-2.0-or-later
// The program of a book punch: every hole as punches, the book moving only
// on, never back; a page-fed punch stops at every fold for the next page.
#include <algorithm>
#include <cmath>

#include "machine/program_writer.h"

namespace machine {

namespace {

using printing::Millimetres;

struct Punch {
  double Along = 0, Across = 0;
  size_t Slot = 0;
};

}  // namespace

Program PunchProgram(const Machine& m, const printing::BookGeometry& g,
                     const printing::BookMusic& music, const ProgramInput& input) {
  Program program;
  const std::vector<printing::Slot> slots = printing::FindSlots(g, music);
  std::vector<Punch> punches;
  for (size_t i = 0; i < slots.size(); ++i) {
    const printing::Slot& s = slots[i];
    for (const printing::Piece& piece : s.Pieces) {
      // A round hole takes one punch at its middle; the punch is as round.
      const std::vector<double> middles =
          g.Shape == config::HoleShape::Round
              ? printing::RoundMarks(piece, g.HoleWidth.Value, g.MinGap.Value)
              : PunchMiddles(piece, m.PunchWidth.Value, m.PunchOverlap.Value);
      for (double along : middles) punches.push_back({along, g.TrackY[s.Track], i});
    }
  }
  std::vector<double> along, across;
  for (const Punch& p : punches) along.push_back(p.Along), across.push_back(p.Across);
  const std::vector<size_t> order = SerpentineOrder(along, across);

  ProgramWriter w{program};
  BeginProgram(w, m, "book punch", input, music);
  program.Places = {"the set-up"};
  std::vector<int> holeOf(slots.size(), 0);
  const std::string feed = m.Feed.Value > 0 ? " F" + Millimetres(m.Feed.Value) : "";
  const std::string move = m.Feed.Value > 0 ? "G1 " : "G0 ";
  int page = 0, hole = 0;
  for (size_t k : order) {
    const Punch& p = punches[k];
    if (m.PauseAtFold) {
      // The next page is fed in, and held where the first page lay.
      for (const int next = PageOf(g, p.Along); page < next; ++page) {
        w.Comment("fold: feed page " + std::to_string(page + 2) + " in, then resume", hole);
        w.Line("M0", hole);
      }
    }
    int& own = holeOf[p.Slot];
    if (own == 0) {
      own = ++program.Holes;
      program.Places.push_back(HolePlace(own, slots[p.Slot], music, input.TrackNames));
      w.Comment(program.Places.back(), own);
    }
    hole = own;
    const double along = m.PauseAtFold ? p.Along - page * g.PageLength.Value : p.Along;
    const MachinePoint at = ToMachine(m, along, p.Across);
    program.MoveMm += w.MoveTo(at, own);
    w.Line(move + Coordinates(at) + feed, own);
    if (m.Dwell.Value > 0) w.Line("G4 P" + Millimetres(m.Dwell.Value / 1000), own);
    w.Line(m.PunchCommand, own);
    ++program.Punches;
  }
  w.Comment("end: " + std::to_string(program.Holes) + " holes, " +
                std::to_string(program.Punches) + " punches",
            0);
  if (m.Feed.Value > 0)
    program.Seconds =
        program.MoveMm / m.Feed.Value * 60 + program.Punches * m.Dwell.Value / 1000;
  return program;
}

}  // namespace machine
