// SPDX-License-Identifier: GPL-2.0-or-later
// What a book's card needs, checked: holes shorter than the least hole
// length, gaps of card shorter than the least gap between two holes of one
// track, slots that need bridges, holes that a fold crosses; and the repair
// of the gaps, which shortens the earlier hole of a too-close pair by the
// columns needed.
#pragma once
#include <string>
#include <vector>

#include "printing/book_slots.h"

namespace printing {

enum class FindingKind { ShortHole, ShortGap, LongSlot, FoldCross };

struct Finding {
  FindingKind Kind = FindingKind::ShortHole;
  // Counted as in BookMusic: the hole's first column, the gap's first, the
  // column in which a fold crosses the hole.
  int Column = 0;
  int Track = 0;
  double LengthMm = 0;  // of the hole, the gap or the slot
  int Bridges = 0;      // a long slot's
  int Fold = 0;         // the fold that crosses: between pages Fold and Fold + 1
};

std::vector<Finding> CheckBook(const BookGeometry& geometry, const BookMusic& music);

// "bar 2 column 5 track 3 (C4): ..." with the bar and the column (1 to 48)
// of the finding's column.
std::string FindingText(const Finding& finding, const BookGeometry& geometry,
                        const BookMusic& music, const std::vector<std::string>& trackNames);

struct Cell {
  int Column = 0, Track = 0;
};

struct RepairPlan {
  std::vector<Cell> Clear;        // the holes' columns to leave out
  std::vector<Finding> Unmended;  // the gaps that cannot be mended so
  int Mended = 0;                 // gaps mended
};

// For every gap shorter than the least gap: the fewest last columns of the
// earlier hole whose leaving out makes the gap hold while the hole keeps the
// least hole length; a gap that cannot be mended so is named.
RepairPlan PlanRepair(const BookGeometry& geometry, const BookMusic& music);

// The music with the plan's cells cleared, as the repaired music file holds it.
void ApplyRepair(const RepairPlan& plan, BookMusic& music);

}  // namespace printing
