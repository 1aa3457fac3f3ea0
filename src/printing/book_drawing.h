// SPDX-License-Identifier: GPL-2.0-or-later
// The book as a cut drawing: the holes (and their bridges) as closed paths
// and the outline in CUT, the folds in FOLD, the title, bar numbers and track
// names in TEXT, the marks for joining pieces and a ring around every place
// where a fold crosses a hole in MARKS. The book runs along X from its lead,
// the tracks across Y from the reference edge at the top; whole pages, fold
// to fold.
#pragma once
#include <string>
#include <vector>

#include "platform/cut/cut_drawing.h"
#include "printing/book_slots.h"

namespace printing {

constexpr double kLeadMm = 30;  // card before the first column: the title and track names

struct CutInput {
  std::string title;                    // UTF-8
  std::vector<std::string> trackNames;  // by track, as TrackNames gives them
  std::vector<std::string> trackKinds{};  // by track, as TrackKinds gives them
  double kerfMm = 0;                    // the beam's width: each hole drawn smaller by half of it
};

// Why the kerf leaves no hole to cut (it is as wide as the holes or wider);
// empty when it does not.
std::string KerfProblem(const BookGeometry& geometry, double kerfMm);

struct Bed {
  double widthMm = 0, heightMm = 0;  // along and across the book
};

// Where the book lies along X in the drawing.
struct BookLayout {
  double musicLength = 0;  // first column's start to last column's end
  double length = 0;       // the whole book: whole pages
  int pages = 1;
};
BookLayout LayOut(const BookGeometry& geometry, const BookMusic& music);

// The drawing X of a point `along` the music from the first column's start.
double DrawingX(const BookGeometry& geometry, const BookLayout& layout, double along);

// The folds between the pages, along the music from the first column's start
// and in its order (one may lie in the lead or after the last column).
std::vector<double> FoldsAlong(const BookGeometry& geometry, const BookLayout& layout);

// The whole book as one drawing. The holes come in the order of the book
// (by where they begin along it, then by track), each drawn smaller by half
// the kerf on every side, so that the beam cuts it at its size; one shorter
// than the kerf keeps a sliver at its middle.
platform::cut::Drawing BuildCutDrawing(const BookGeometry& geometry, const BookMusic& music,
                                       const CutInput& input);

// Where a cut for the bed had to pass through holes: at X of the whole
// book's drawing, through that many holes.
struct SplitCut {
  double X = 0;
  int Holes = 0;
};

// One piece, from X to X of the whole book's drawing.
struct BedPiece {
  double From = 0, To = 0;
};

struct BedPieces {
  int Count = 1;
  std::vector<SplitCut> SplitCuts;  // in order along the book
  std::vector<BedPiece> Pieces;     // in order along the book
};

// The book cut into pieces that fit the bed (each no longer than its width,
// the book no wider than its height), each a drawing of its own with its
// outline, "piece 2 of 5" and joint marks at both ends of every cut that
// meet those of its neighbour. A cut falls at a fold where no hole crosses
// it, else in a gap of card or a bridge; where the bed holds no such place
// it splits the holes it crosses, whose two parts meet end to end at the
// pieces' edges, so that no hole is ever lost. False with a message when
// the book cannot be cut so.
bool SplitForBed(const platform::cut::Drawing& whole, const BookGeometry& geometry,
                 const BookLayout& layout, const Bed& bed,
                 std::vector<platform::cut::Drawing>& pieces, BedPieces& result,
                 std::string& error);

}  // namespace printing
