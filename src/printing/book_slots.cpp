// SPDX-License-Identifier: GPL-2.0-or-later
// Slots and their bridges.
#include "printing/book_slots.h"

#include <algorithm>
#include <cmath>

namespace printing {

std::vector<double> ColumnStarts(const BookGeometry& g, const BookMusic& music) {
  std::vector<double> starts(music.Columns() + 1, 0);
  double y = 0;
  for (int j = 0; j < music.Columns(); ++j) {
    starts[j] = y;
    const size_t bar = static_cast<size_t>(j / kBookBarColumns);
    y += ColumnLengthOf(g, bar < music.BarTicks.size() ? music.BarTicks[bar] : 1);
  }
  starts[music.Columns()] = y;
  return starts;
}

int BridgesFor(double length, double maxSlot, double bridge) {
  // A little to spare, so that a slot of exactly the longest length stays whole.
  if (maxSlot <= 0 || length <= maxSlot + 1e-9) return 0;
  const int bridges = static_cast<int>(std::ceil((length - maxSlot) / (maxSlot + bridge) - 1e-9));
  // Bridges that take the whole slot leave no piece to cut: the slot stays
  // whole, and the check names it.
  return bridges * bridge < length - 1e-9 ? bridges : 0;
}

std::vector<Slot> FindSlots(const BookGeometry& g, const BookMusic& music) {
  const std::vector<double> starts = ColumnStarts(g, music);
  std::vector<Slot> slots;
  const int columns = music.Columns();
  for (int t = 1; t <= g.Tracks; ++t) {
    for (int j = 0; j < columns;) {
      if (!music.On(j, t)) {
        ++j;
        continue;
      }
      int k = j;
      while (k + 1 < columns && music.On(k + 1, t)) ++k;
      Slot s;
      s.Track = t;
      s.FirstColumn = j;
      s.LastColumn = k;
      s.Start = starts[j];
      s.End = starts[k + 1];
      const int bridges = BridgesFor(s.End - s.Start, g.MaxSlot.Value, g.Bridge.Value);
      const double piece = (s.End - s.Start - bridges * g.Bridge.Value) / (bridges + 1);
      for (int b = 0; b <= bridges; ++b) {
        const double from = s.Start + b * (piece + g.Bridge.Value);
        s.Pieces.push_back({from, b == bridges ? s.End : from + piece});
      }
      slots.push_back(s);
      j = k + 1;
    }
  }
  return slots;
}

std::vector<double> RoundMarks(const Piece& piece, double diameter, double leastGap) {
  const double length = piece.End - piece.Start;
  if (length < diameter + 1e-9) return {(piece.Start + piece.End) / 2};
  // As many marks as leave the least gap of card between each two.
  const int marks =
      1 + static_cast<int>(std::floor((length - diameter) / (diameter + leastGap) + 1e-9));
  const double first = piece.Start + diameter / 2;
  if (marks == 1) return {first};
  const double step = (length - diameter) / (marks - 1);
  std::vector<double> middles;
  for (int k = 0; k < marks; ++k) middles.push_back(first + k * step);
  return middles;
}

std::vector<FoldCrossing> FoldsCrossed(const Slot& s, const BookGeometry& g,
                                       const std::vector<double>& starts,
                                       const std::vector<double>& folds) {
  constexpr double kTouch = 1e-9;  // an end on the fold only touches it
  const double reach = g.Shape == config::HoleShape::Round ? g.HoleWidth.Value / 2 : 0;
  auto crosses = [&](double fold) {
    // A round mark of a short slot reaches past its ends by up to its radius.
    if (fold <= s.Start - reach || fold >= s.End + reach) return false;
    for (const Piece& piece : s.Pieces) {
      if (g.Shape != config::HoleShape::Round) {
        if (piece.Start < fold - kTouch && piece.End > fold + kTouch) return true;
        continue;
      }
      for (double middle : RoundMarks(piece, g.HoleWidth.Value, g.MinGap.Value))
        if (std::abs(middle - fold) < reach - kTouch) return true;
    }
    return false;
  };
  std::vector<FoldCrossing> crossings;
  for (size_t f = 0; f < folds.size(); ++f) {
    if (!crosses(folds[f])) continue;
    // The column whose stretch holds the fold, within the slot.
    const auto after = std::upper_bound(starts.begin() + s.FirstColumn,
                                        starts.begin() + s.LastColumn + 1, folds[f]);
    const int column = std::max(s.FirstColumn, static_cast<int>(after - starts.begin()) - 1);
    crossings.push_back({static_cast<int>(f) + 1, column, folds[f]});
  }
  return crossings;
}

}  // namespace printing
