// SPDX-License-Identifier: GPL-2.0-or-later
// What the punch's and the laser's programs are written with: the book's
// points turned into the machine's, the lines with their holes, the moves
// measured, the places named.
#pragma once
#include <string>
#include <vector>

#include "machine/gcode_program.h"

namespace machine {

struct MachinePoint {
  double X = 0, Y = 0;
};

// A point of the book (along it from the first column's start, across from
// the reference edge) where the machine's axes and origin put it; a
// page-fed machine holds each page where the first lay.
MachinePoint ToMachine(const Machine& machine, double along, double across);

// The page (0 from the first) a point along the book lies on: pages run
// fold to fold from the start of the lead.
int PageOf(const printing::BookGeometry& geometry, double along);

// The order the machine takes points in: along the book ascending and, of
// points at one place along, across in a serpentine (ascending, then
// descending at the next place, and so on). The indices of the points.
std::vector<size_t> SerpentineOrder(const std::vector<double>& along,
                                    const std::vector<double>& across);

// "hole 17: bar 12 col 7 track 5 G4".
std::string HolePlace(int hole, const printing::Slot& slot, const printing::BookMusic& music,
                      const std::vector<std::string>& trackNames);

// "X12.5 Y3".
std::string Coordinates(const MachinePoint& p);

struct ProgramWriter {
  Program& program;
  MachinePoint at{};  // where the machine is: its 0,0 at the start

  void Line(const std::string& text, int hole) { program.Lines.push_back({text, hole}); }
  void Comment(const std::string& text, int hole) { Line("; " + CommentText(text), hole); }
  // A move's length, and the reach of the program, to a point of a hole.
  double MoveTo(const MachinePoint& p, int hole);
};

// The lines every program begins with: the title, millimetres and absolute
// moves, and the homing cycle when the profile asks for it.
void BeginProgram(ProgramWriter& w, const Machine& machine, const std::string& what,
                  const ProgramInput& input, const printing::BookMusic& music);

Program PunchProgram(const Machine& machine, const printing::BookGeometry& geometry,
                     const printing::BookMusic& music, const ProgramInput& input);
Program LaserProgram(const Machine& machine, const printing::BookGeometry& geometry,
                     const printing::BookMusic& music, const ProgramInput& input);

}  // namespace machine
