// SPDX-License-Identifier: GPL-2.0-or-later
// Checking a book's holes and gaps, and mending the gaps.
#include "printing/book_check.h"

#include "printing/book_drawing.h"

namespace printing {

namespace {

constexpr double kSpare = 1e-9;  // a length of exactly the figure holds

}  // namespace

std::vector<Finding> CheckBook(const BookGeometry& g, const BookMusic& music) {
  std::vector<Finding> findings;
  const std::vector<Slot> slots = FindSlots(g, music);
  const std::vector<double> starts = ColumnStarts(g, music);
  const std::vector<double> folds = FoldsAlong(g, LayOut(g, music));
  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    const double length = s.End - s.Start;
    if (length + kSpare < g.MinHole.Value)
      findings.push_back({FindingKind::ShortHole, s.FirstColumn, s.Track, length, 0});
    if (i > 0 && slots[i - 1].Track == s.Track) {
      const double gap = s.Start - slots[i - 1].End;
      if (gap + kSpare < g.MinGap.Value)
        findings.push_back({FindingKind::ShortGap, slots[i - 1].LastColumn + 1, s.Track, gap, 0});
    }
    if (s.Bridges() > 0 || length > g.MaxSlot.Value + kSpare)
      findings.push_back({FindingKind::LongSlot, s.FirstColumn, s.Track, length, s.Bridges()});
    for (const FoldCrossing& c : FoldsCrossed(s, g, starts, folds))
      findings.push_back({FindingKind::FoldCross, c.Column, s.Track, length, 0, c.Fold});
  }
  return findings;
}

std::string FindingText(const Finding& f, const BookGeometry& g, const BookMusic& music,
                        const std::vector<std::string>& names) {
  std::string text = "bar " + std::to_string(music.FirstBar + f.Column / kBookBarColumns) +
                     " column " + std::to_string(f.Column % kBookBarColumns + 1) + " track " +
                     std::to_string(f.Track);
  if (f.Track < static_cast<int>(names.size()) && !names[f.Track].empty())
    text += " (" + names[f.Track] + ")";
  text += ": ";
  switch (f.Kind) {
    case FindingKind::ShortHole:
      return text + "a hole of " + Millimetres(f.LengthMm) +
             " mm, shorter than the least hole length of " + Millimetres(g.MinHole.Value) + " mm";
    case FindingKind::ShortGap:
      return text + "a gap of " + Millimetres(f.LengthMm) +
             " mm between two holes, shorter than the least gap of " + Millimetres(g.MinGap.Value) +
             " mm";
    case FindingKind::LongSlot:
      if (f.Bridges == 0)
        return text + "a slot of " + Millimetres(f.LengthMm) + " mm, longer than " +
               Millimetres(g.MaxSlot.Value) + " mm: a bridge of " + Millimetres(g.Bridge.Value) +
               " mm does not fit in it";
      return text + "a slot of " + Millimetres(f.LengthMm) + " mm, longer than " +
             Millimetres(g.MaxSlot.Value) + " mm: " + std::to_string(f.Bridges) +
             (f.Bridges == 1 ? " bridge" : " bridges") + " of " + Millimetres(g.Bridge.Value) +
             " mm";
    case FindingKind::FoldCross:
      return text + "a hole crosses the fold between pages " + std::to_string(f.Fold) + " and " +
             std::to_string(f.Fold + 1) + ", where the card would tear";
  }
  return text;
}

RepairPlan PlanRepair(const BookGeometry& g, const BookMusic& music) {
  RepairPlan plan;
  const std::vector<double> starts = ColumnStarts(g, music);
  const std::vector<Slot> slots = FindSlots(g, music);
  for (size_t i = 1; i < slots.size(); ++i) {
    const Slot& earlier = slots[i - 1];
    const Slot& later = slots[i];
    if (earlier.Track != later.Track) continue;
    const double gap = later.Start - earlier.End;
    if (gap + kSpare >= g.MinGap.Value) continue;
    // The earlier hole ends k columns sooner; it keeps at least one column
    // and the least hole length.
    int cut = 0;
    for (int k = 1; earlier.LastColumn - k >= earlier.FirstColumn; ++k) {
      const double end = starts[earlier.LastColumn - k + 1];
      if (end - earlier.Start + kSpare < g.MinHole.Value) break;
      if (later.Start - end + kSpare >= g.MinGap.Value) {
        cut = k;
        break;
      }
    }
    if (cut == 0) {
      plan.Unmended.push_back({FindingKind::ShortGap, earlier.LastColumn + 1, later.Track, gap, 0});
      continue;
    }
    for (int k = 0; k < cut; ++k) plan.Clear.push_back({earlier.LastColumn - k, earlier.Track});
    ++plan.Mended;
  }
  return plan;
}

void ApplyRepair(const RepairPlan& plan, BookMusic& music) {
  for (const Cell& cell : plan.Clear) music.Holes[cell.Column][cell.Track - 1] = ' ';
}

}  // namespace printing
