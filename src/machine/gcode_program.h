// SPDX-License-Identifier: GPL-2.0-or-later
// The G-code program that makes a book on a GRBL machine: a book punch (a
// move and the punch command for every punch) or a laser (the outline of
// every hole as --cut draws it, the kerf allowed for, then the book's
// outline). Every line says which hole it belongs to, so that a run that
// stopped can start again at a hole.
#pragma once
#include <string>
#include <vector>

#include "machine/machine_in_force.h"
#include "printing/book_music.h"
#include "printing/book_slots.h"

namespace machine {

struct ProgramLine {
  std::string Text;  // without its line end
  // 1 to Holes for the lines of a hole (its comment, moves, punches or
  // cuts); for a laser Holes + 1 for the book's outline; 0 for the set-up
  // before the first hole and the end after the last, which every run sends.
  int Hole = 0;
};

// Where the program moves, at its extremes, with the holes that reach them.
struct Extent {
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  int MinXHole = 0, MaxXHole = 0, MinYHole = 0, MaxYHole = 0;
  bool Any = false;
};

struct Program {
  std::vector<ProgramLine> Lines;
  int Holes = 0;    // the holes of the book (slots), each made whole
  int Punches = 0;  // a punch's strokes
  int Paths = 0;    // a laser's closed paths, the outline counted, each pass once
  double MoveMm = 0;  // a punch's moves; a laser's travel with the beam off
  double CutMm = 0;   // a laser's cuts, every pass
  double Seconds = -1;  // the machine time at the feeds given; below 0 when none is given
  // "hole 17: bar 12 col 7 track 5 G4" for every hole (index 1 to Holes; the
  // outline after them), [0] "the set-up".
  std::vector<std::string> Places;
  Extent Reach;
  std::string Refused;  // why the book cannot be made so: then there are no lines
};

struct ProgramInput {
  std::string Title;                    // UTF-8
  std::vector<std::string> TrackNames;  // by track, as printing::TrackNames gives them
};

// The program for the machine of the profile (a punch or a laser).
Program MakeProgram(const Machine& machine, const printing::BookGeometry& geometry,
                    const printing::BookMusic& music, const ProgramInput& input);

// Where a punch of width punchWidth goes down along a piece of a slot: one
// punch in the middle of a piece no longer than the punch; else punches
// stepping by punchWidth - overlap from the piece's start, the last flush
// with its end, none reaching past either end.
std::vector<double> PunchMiddles(const printing::Piece& piece, double punchWidth, double overlap);

// What of the program the machine cannot make: a move past its travel (0 to
// max-x, 0 to max-y), named with its hole. Empty when all is well.
std::vector<std::string> TravelProblems(const Program& program, const Machine& machine);

// Where the lines of a run that starts at hole `from` lie: the set-up (the
// lines before the first hole's, [0, SetUpEnd)), then every line from the
// first line of that hole to the end ([Start, end): the lines of other holes
// among them too, so that nothing after that place is left out).
struct RunLines {
  size_t SetUpEnd = 0, Start = 0;
};
RunLines RunLinesFrom(const Program& program, int from);

// The lines a run that starts at hole `from` sends, as RunLinesFrom places them.
std::vector<std::string> LinesFrom(const Program& program, int from);

// The program as the file holds it: each line ended by a line feed.
std::string ProgramText(const Program& program);

// A comment's text as a controller can take it: printable ASCII only, and
// never a character that GRBL acts on wherever it stands (! ~ ?), nor one
// that opens or closes a comment of the other kind.
std::string CommentText(const std::string& text);

}  // namespace machine
