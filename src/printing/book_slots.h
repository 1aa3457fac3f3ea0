// SPDX-License-Identifier: GPL-2.0-or-later
// The holes of a book: a key on over consecutive columns is one slot from
// the first column's start to the last column's end, across bar lines; a slot
// longer than the longest slot is cut in pieces with bridges of card between.
#pragma once
#include <vector>

#include "printing/book_geometry.h"
#include "printing/book_music.h"

namespace printing {

// Where column j starts along the book, from the start of the first column:
// starts[j] for j = 0 to columns (the last the end of the last column).
std::vector<double> ColumnStarts(const BookGeometry& geometry, const BookMusic& music);

struct Piece {
  double Start = 0, End = 0;
};

struct Slot {
  int Track = 0;
  int FirstColumn = 0, LastColumn = 0;  // counted as in BookMusic
  double Start = 0, End = 0;            // along the book, from the first column's start
  std::vector<Piece> Pieces;            // one, or the parts between its bridges
  int Bridges() const { return static_cast<int>(Pieces.size()) - 1; }
};

// The bridges a slot of that length needs: the fewest that leave no piece
// longer than maxSlot when the pieces are of even length; 0 when those
// bridges would take the whole slot.
int BridgesFor(double length, double maxSlot, double bridge);

// Every slot, track by track, each track's slots in order along the book.
std::vector<Slot> FindSlots(const BookGeometry& geometry, const BookMusic& music);

// Where the round punch marks of a piece have their middles, along the book:
// a piece shorter than the mark gets one in its middle; a longer one a row
// of marks that do not touch, the first opening where the piece opens and
// the last (when there is room for more than one) closing where it closes,
// their middles at least diameter + leastGap apart, none crossing the
// piece's ends and so none a bridge.
std::vector<double> RoundMarks(const Piece& piece, double diameter, double leastGap);

// A fold that runs through a hole of a slot, where the card would tear.
struct FoldCrossing {
  int Fold = 0;      // 1 for the first fold along the music
  int Column = 0;    // the slot's column in which the fold lies
  double Along = 0;  // the fold, from the first column's start
};

// The folds (along the music, in order) that run through the holes the slot
// is cut as (its pieces, or its round marks): a hole that only touches a
// fold with its end does not cross it.
std::vector<FoldCrossing> FoldsCrossed(const Slot& slot, const BookGeometry& geometry,
                                       const std::vector<double>& columnStarts,
                                       const std::vector<double>& foldsAlong);

}  // namespace printing
