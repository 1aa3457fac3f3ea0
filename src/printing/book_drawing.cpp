// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the book for the cutter, and cutting it into pieces for a bed.
#include "printing/book_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>

namespace printing {

namespace {

using platform::cut::Circle;
using platform::cut::Drawing;
using platform::cut::Layer;
using platform::cut::Path;
using platform::cut::Text;
using platform::cut::Vertex;

constexpr double kQuarterBulge = 0.41421356237309503;  // tan(22.5 degrees): a quarter circle
constexpr double kMarkMm = 3;                          // registration ticks at a cut
constexpr double kClearMm = 0.5;     // card at least between a cut and a hole's end
constexpr double kGrazeMm = 0.05;    // and between a cut and a round mark's edge
constexpr double kLabelClearMm = 1;  // card between a name and a hole
constexpr double kFoldRingMm = 0.5;  // a fold crossing's ring, off the hole
constexpr double kSliverMm = 0.05;   // the least a hole is drawn, along and across
// The sans-serif the SVG is drawn with, in letter sizes: how far its
// letters rise above the baseline and hang below it.
constexpr double kAscent = 0.93, kDescent = 0.24;

// How long a text is in that sans-serif, in letter sizes: taken generously
// (every letter as wide as the widest of its kind, a letter beyond ASCII as
// wide as any), so that a name sized by it fits its room.
double TextWidthEm(const std::string& utf8) {
  double em = 0;
  for (const char ch : utf8) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0x80) {
      em += (u & 0xC0) == 0x80 ? 0 : 1;
    } else if (std::strchr(" !'(),-./:;I[\\]fijlrt|", ch)) {
      em += 0.42;
    } else if (std::strchr("mwMW@%#&+<=>^~", ch)) {
      em += 1;
    } else if (ch >= 'A' && ch <= 'Z') {
      em += 0.8;
    } else {
      em += 0.64;  // digits, the other small letters and signs
    }
  }
  return std::max(em, 0.1);
}

// A rectangle with corners rounded by r (0: square), clockwise on the sheet
// from the top left, without corners of no length.
Path RoundedRectangle(double x0, double y0, double x1, double y1, double r) {
  // Each vertex's bulge shapes the side from it to the next vertex, so b stands on the four
  // vertices that start a corner arc and 0 on those that start a straight side.
  const double b = r > 0 ? kQuarterBulge : 0;
  const std::vector<Vertex> corners = {{x0 + r, y0, 0}, {x1 - r, y0, b}, {x1, y0 + r, 0},
                                       {x1, y1 - r, b}, {x1 - r, y1, 0}, {x0 + r, y1, b},
                                       {x0, y1 - r, 0}, {x0, y0 + r, b}};
  Path path;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vertex& v = corners[i];
    const Vertex& next = corners[(i + 1) % corners.size()];
    // The first of two coinciding vertices is the one dropped, and that keeps the arcs whole: with
    // r above 0 it is a straight side that has shrunk to nothing. A 4 x 4 hole with r = 2 loses
    // its four straight sides and leaves four arcs, a full circle. With r = 0 it is the corner
    // arcs that vanish, leaving four square corners.
    if (std::abs(v.x - next.x) < 1e-9 && std::abs(v.y - next.y) < 1e-9) continue;
    path.points.push_back(v);
  }
  return path;
}

Path Line(Layer layer, double x0, double y0, double x1, double y1) {
  Path path;
  path.layer = layer;
  path.closed = false;
  path.points = {{x0, y0, 0}, {x1, y1, 0}};
  return path;
}

// The X extent of a path or circle.
void Extent(const Path& p, double& lo, double& hi) {
  // The vertices alone are enough for the paths drawn here: a corner arc is a quarter circle that
  // ends on the side it runs into, so it never reaches beyond its end points. A path without
  // points gives 0 to 0.
  lo = hi = p.points.empty() ? 0 : p.points[0].x;
  for (const Vertex& v : p.points) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
}

// A stretch along X, from lo to hi.
struct Span {
  double lo = 0, hi = 0;
};

// The spans in order, those that overlap or touch made one.
std::vector<Span> Merged(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.lo <= merged.back().hi)
      merged.back().hi = std::max(merged.back().hi, s.hi);
    else
      merged.push_back(s);
  }
  return merged;
}

bool Within(const std::vector<Span>& merged, double x) {
  for (const Span& s : merged)
    if (x > s.lo && x < s.hi) return true;
  return false;
}

// The last X up to reach that no span (merged) holds inside it.
double LatestOutside(const std::vector<Span>& merged, double reach) {
  for (const Span& s : merged)
    if (reach > s.lo && reach < s.hi) return s.lo;
  return reach;
}

// The last X of every stretch between the spans (merged) that lies after lo
// and up to hi, the latest first.
std::vector<double> StretchEnds(const std::vector<Span>& merged, double lo, double hi) {
  std::vector<double> ends;
  double before = -1e300;  // where the stretch begins: the end of the span before it
  for (size_t i = 0; i <= merged.size() && before < hi; ++i) {
    const double end = std::min(i < merged.size() ? merged[i].lo : 1e300, hi);
    if (end > lo && end >= before) ends.push_back(end);
    if (i < merged.size()) before = merged[i].hi;
  }
  std::reverse(ends.begin(), ends.end());
  return ends;
}

// The part of a hole's outline on one side of the line X = x: left of it
// (keepLeft) or right of it. The line crosses straight sides only (a cut
// keeps clear of the rounded ends), so the part's side along the line is
// straight and its other corners are the hole's own.
Path KeepSide(const Path& p, double x, bool keepLeft) {
  auto in = [&](const Vertex& v) { return keepLeft ? v.x <= x : v.x >= x; };
  auto at = [&](const Vertex& a, const Vertex& b) {
    return Vertex{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x), 0};
  };
  Path part = p;
  part.points.clear();
  const size_t n = p.points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vertex& a = p.points[i];
    const Vertex& b = p.points[(i + 1) % n];
    if (in(a)) {
      part.points.push_back(a);
      if (!in(b)) {
        part.points.back().bulge = 0;
        part.points.push_back(at(a, b));
      }
    } else if (in(b)) {
      part.points.push_back(at(a, b));
    }
  }
  return part;
}

// The part of a round hole between X = x0 and X = x1 (within its circle): its
// arcs clockwise on the sheet, its straight sides along the cuts.
Path CirclePart(const Circle& c, double x0, double x1) {
  auto corner = [&](double x, bool top) {
    const double h = std::sqrt(std::max(0.0, c.r * c.r - (x - c.x) * (x - c.x)));
    return Vertex{x, c.y + (top ? -h : h), 0};
  };
  auto bulge = [&](const Vertex& a, const Vertex& b) {
    double turn = std::atan2(b.y - c.y, b.x - c.x) - std::atan2(a.y - c.y, a.x - c.x);
    if (turn < 0) turn += 2 * std::numbers::pi;
    return std::tan(turn / 4);
  };
  const Vertex corners[] = {corner(x0, true), corner(x1, true), corner(x1, false),
                            corner(x0, false)};
  Path part;
  part.layer = c.layer;
  part.track = c.track;
  part.order = c.order;
  for (int i = 0; i < 4; ++i) {
    const Vertex& a = corners[i];
    const Vertex& b = corners[(i + 1) % 4];
    if (std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9) continue;
    part.points.push_back(a);
    // The top and the bottom are arcs, the sides along the cuts straight.
    if (i % 2 == 0) part.points.back().bulge = bulge(a, b);
  }
  return part;
}

// A ring around the point where a fold crosses a hole, as its two halves on
// either side of the fold, so that a cut along the fold keeps each on its piece.
void AddFoldRing(Drawing& d, double x, double y, double r) {
  auto half = [&](double side) {
    Path path;
    path.layer = Layer::Marks;
    path.closed = false;
    const double from = y - side * r;
    path.points = {
        {x, from, kQuarterBulge}, {x + side * r, y, kQuarterBulge}, {x, y + side * r, 0}};
    d.paths.push_back(path);
  };
  half(1);
  half(-1);
}

}  // namespace

BookLayout LayOut(const BookGeometry& g, const BookMusic& music) {
  BookLayout layout;
  layout.musicLength = ColumnStarts(g, music).back();
  const double page = g.PageLength.Value;
  // Music of 554 mm needs 30 + 554 + 10 = 594 mm, exactly two pages of 297. The small amount taken
  // off before rounding up keeps a rounding error in the division from adding a third, empty page.
  // At 560 mm the need is 600 and the book grows to three pages, 891 mm.
  const double need = kLeadMm + layout.musicLength + kLeadMm / 3;
  layout.pages = std::max(1, static_cast<int>(std::ceil(need / page - 1e-9)));
  layout.length = layout.pages * page;
  return layout;
}

// A book that starts at the right is mirrored along X, so distances along the music run leftwards
// from the right-hand lead. In a 594 mm book the first column then starts at 564, and a point 554
// mm along falls at 10. The spare card of the last page lies at the end of the music either way.
double DrawingX(const BookGeometry& g, const BookLayout& layout, double along) {
  if (g.Start == config::MusicStart::Right) return layout.length - kLeadMm - along;
  return kLeadMm + along;
}

std::vector<double> FoldsAlong(const BookGeometry& g, const BookLayout& layout) {
  std::vector<double> folds;
  for (int p = 1; p < layout.pages; ++p) {
    const double x = p * g.PageLength.Value;
    folds.push_back(g.Start == config::MusicStart::Right ? layout.length - kLeadMm - x
                                                         : x - kLeadMm);
  }
  if (g.Start == config::MusicStart::Right) std::reverse(folds.begin(), folds.end());
  return folds;
}

std::string KerfProblem(const BookGeometry& g, double kerfMm) {
  if (kerfMm < g.HoleWidth.Value) return "";
  return "the kerf of " + Millimetres(kerfMm) + " mm is as wide as the holes (" +
         Millimetres(g.HoleWidth.Value) + " mm) or wider: the beam would leave no hole to cut";
}

Drawing BuildCutDrawing(const BookGeometry& g, const BookMusic& music, const CutInput& input) {
  const BookLayout layout = LayOut(g, music);
  const double width = g.Width.Value;
  Drawing d;
  d.widthMm = layout.length;
  d.heightMm = width;
  d.title = input.title;
  // The outline first: the bed's split takes it as the book's.
  Path outline = RoundedRectangle(0, 0, layout.length, width, 0);
  d.paths.push_back(outline);
  for (int p = 1; p < layout.pages; ++p)
    d.paths.push_back(Line(Layer::Fold, p * g.PageLength.Value, 0, p * g.PageLength.Value, width));

  const size_t tags = std::max(input.trackNames.size(), input.trackKinds.size());
  d.tracks.resize(tags);
  for (size_t t = 0; t < tags; ++t) {
    if (t < input.trackKinds.size()) d.tracks[t].kind = input.trackKinds[t];
    if (t < input.trackNames.size()) d.tracks[t].name = input.trackNames[t];
  }

  const double half = g.HoleWidth.Value / 2;
  // The beam takes half the kerf beyond the line on either side: every
  // hole is drawn that much smaller all round (never to nothing across).
  const double inset = std::clamp(input.kerfMm / 2, 0.0, half - kSliverMm / 2);
  const std::vector<double> starts = ColumnStarts(g, music);
  const std::vector<double> folds = FoldsAlong(g, layout);
  // Every hole with where it begins along the music, to number them in the
  // order of the book.
  struct Placed {
    double along;
    int track;
    int* order;
  };
  // along, track, and the path's index: rings of fold crossings lie among them.
  std::vector<std::tuple<double, int, size_t>> pathBegins;
  std::vector<std::pair<double, int>> circleBegins;  // along, track
  for (const Slot& s : FindSlots(g, music)) {
    const double y = g.TrackY[s.Track];
    for (const FoldCrossing& crossing : FoldsCrossed(s, g, starts, folds))
      AddFoldRing(d, DrawingX(g, layout, crossing.Along), y, half + kFoldRingMm);
    if (g.Shape == config::HoleShape::Round) {
      for (const Piece& piece : s.Pieces)
        for (double middle : RoundMarks(piece, g.HoleWidth.Value, g.MinGap.Value)) {
          d.circles.push_back({Layer::Cut, DrawingX(g, layout, middle), y, half - inset, s.Track});
          circleBegins.push_back({middle - half, s.Track});
        }
      continue;
    }
    for (const Piece& piece : s.Pieces) {
      // Along, a hole shorter than the kerf keeps a sliver at its middle.
      double a = piece.Start + inset, b = piece.End - inset;
      if (b - a < kSliverMm) {
        const double middle = (piece.Start + piece.End) / 2;
        const double keep = std::min(kSliverMm, piece.End - piece.Start) / 2;
        a = middle - keep, b = middle + keep;
      }
      double x0 = DrawingX(g, layout, a), x1 = DrawingX(g, layout, b);
      if (x0 > x1) std::swap(x0, x1);
      const double h = half - inset;
      const double r = g.Shape == config::HoleShape::Rounded ? std::min(h, (x1 - x0) / 2) : 0;
      Path hole = RoundedRectangle(x0, y - h, x1, y + h, r);
      hole.track = s.Track;
      pathBegins.push_back({piece.Start, s.Track, d.paths.size()});
      d.paths.push_back(std::move(hole));
    }
  }
  // The cutting order: along the book from its first column, across by track.
  std::vector<Placed> placed;
  for (const auto& [along, track, index] : pathBegins)
    placed.push_back({along, track, &d.paths[index].order});
  for (size_t i = 0; i < circleBegins.size(); ++i)
    placed.push_back({circleBegins[i].first, circleBegins[i].second, &d.circles[i].order});
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) {
    return x.along < y.along - 1e-9 || (std::abs(x.along - y.along) <= 1e-9 && x.track < y.track);
  });
  for (size_t i = 0; i < placed.size(); ++i) *placed[i].order = static_cast<int>(i) + 1;

  // Engraving: the title up the lead, the track names between it and the
  // first hole, the bar numbers at their bar lines along the far edge.
  const bool right = g.Start == config::MusicStart::Right;
  const double titleSize = std::clamp(width / 12, 2.0, 6.0);
  const double titleX = right ? layout.length - kLeadMm / 5 : kLeadMm / 5 + titleSize;
  d.texts.push_back({Layer::Text, titleX, width - 3, titleSize, 90, input.title});
  // Turned up the card, the title's letters rise towards the drawing's left
  // edge and hang towards its right.
  double first = kLeadMm, last = layout.length - kLeadMm;  // the music's cut ends
  for (size_t i = 1; i < d.paths.size(); ++i) {
    if (d.paths[i].layer != Layer::Cut) continue;
    double lo, hi;
    Extent(d.paths[i], lo, hi);
    first = std::min(first, lo), last = std::max(last, hi);
  }
  for (const Circle& c : d.circles)
    first = std::min(first, c.x - c.r), last = std::max(last, c.x + c.r);
  // Left: the names end a little before the first hole, from their right
  // end, so that no font runs them onto it; right: they begin after it.
  const double from = right ? last + kLabelClearMm : titleX + kDescent * titleSize + kLabelClearMm;
  const double to = right ? titleX - kAscent * titleSize - kLabelClearMm : first - kLabelClearMm;
  const double pitchSize = std::clamp(g.TrackPitch.Value * 0.8, 0.8, 2.5);
  for (int t = 1; t <= g.Tracks && to > from; ++t) {
    std::string name = std::to_string(t);
    if (t < static_cast<int>(input.trackNames.size()) && !input.trackNames[t].empty())
      name += " " + input.trackNames[t];
    const double size = std::min(pitchSize, (to - from) / TextWidthEm(name));
    d.texts.push_back(
        {Layer::Text, right ? from : to, g.TrackY[t] + size / 2, size, 0, name, !right});
  }
  const int bars = (music.Columns() + kBookBarColumns - 1) / kBookBarColumns;
  for (int b = 0; b < bars; ++b) {
    const double x = DrawingX(g, layout, starts[b * kBookBarColumns]);
    d.texts.push_back({Layer::Text, right ? x - 4 : x + 0.5, width - 0.8, 2, 0,
                       std::to_string(music.FirstBar + b)});
  }
  return d;
}

bool SplitForBed(const Drawing& whole, const BookGeometry& g, const BookLayout& layout,
                 const Bed& bed, std::vector<Drawing>& out, BedPieces& result,
                 std::string& error) {
  const double width = g.Width.Value;
  if (width > bed.heightMm + 1e-9) {
    error = "the book is " + Millimetres(width) + " mm wide, more than the bed's " +
            Millimetres(bed.heightMm) + " mm";
    return false;
  }
  // Where a cut may not fall: near a hole (to pass it clear), and near a
  // hole's end or across its rounded part (to split it into two parts of
  // some length with straight ends).
  std::vector<Span> holes, nearHoles, nearEnds;
  auto end = [&](double at, double inward) {
    nearEnds.push_back({std::min(at, at + inward), std::max(at, at + inward)});
  };
  for (size_t i = 1; i < whole.paths.size(); ++i) {
    const Path& p = whole.paths[i];
    if (p.layer != Layer::Cut) continue;
    double lo, hi;
    Extent(p, lo, hi);
    holes.push_back({lo, hi});
    nearHoles.push_back({lo - kClearMm, hi + kClearMm});
    end(lo, -kClearMm), end(lo, kClearMm), end(hi, -kClearMm), end(hi, kClearMm);
    for (size_t k = 0; k < p.points.size(); ++k) {
      const Vertex& a = p.points[k];
      const Vertex& b = p.points[(k + 1) % p.points.size()];
      if (a.bulge != 0)
        nearEnds.push_back({std::min(a.x, b.x) - kClearMm, std::max(a.x, b.x) + kClearMm});
    }
  }
  for (const Circle& c : whole.circles) {
    holes.push_back({c.x - c.r, c.x + c.r});
    nearHoles.push_back({c.x - c.r - kClearMm, c.x + c.r + kClearMm});
    // Round marks of one note overlap where their columns are shorter than
    // the hole is wide: only their very edges are kept clear.
    end(c.x - c.r, -kGrazeMm), end(c.x - c.r, kGrazeMm);
    end(c.x + c.r, -kGrazeMm), end(c.x + c.r, kGrazeMm);
  }
  nearHoles = Merged(std::move(nearHoles));
  nearEnds = Merged(std::move(nearEnds));

  std::vector<double> folds;
  for (int p = 1; p < layout.pages; ++p) folds.push_back(p * g.PageLength.Value);
  std::vector<double> cuts = {0};
  while (layout.length - cuts.back() > bed.widthMm + 1e-9) {
    const double from = cuts.back(), reach = from + bed.widthMm;
    // A piece without a hole of its own (the lead alone) would only add a
    // piece: a cut there spares no hole a split further on.
    auto holds = [&](double x) {
      return std::any_of(holes.begin(), holes.end(),
                         [&](const Span& h) { return h.lo < x && h.hi > from; });
    };
    // The last fold within the bed outside the spans, else the last place.
    auto latest = [&](const std::vector<Span>& spans) {
      double best = -1;
      for (double f : folds)
        if (f > from + 1 && f <= reach + 1e-9 && !Within(spans, f) && holds(f))
          best = std::max(best, f);
      if (best < 0) {
        const double x = LatestOutside(spans, reach);
        if (x > from + 1 && holds(x)) best = x;
      }
      return best;
    };
    double at = latest(nearHoles);
    if (at < 0) {
      // Through holes: where the fewest cross, in the bed's far half when it
      // can (not to make short pieces), at a fold rather than beside it.
      auto crossed = [&](double x) {
        return std::count_if(holes.begin(), holes.end(),
                             [&](const Span& h) { return h.lo < x && h.hi > x; });
      };
      for (double low : {from + bed.widthMm / 2, from + 1}) {
        std::vector<std::pair<double, bool>> places;  // X, and whether at a fold
        for (double f : folds)
          if (f > low && f <= reach + 1e-9 && !Within(nearEnds, f)) places.push_back({f, true});
        for (double x : StretchEnds(nearEnds, low, reach)) places.push_back({x, false});
        long fewest = 0;
        for (const auto& [x, fold] : places) {
          const long n = crossed(x);
          if (at < 0 || n < fewest || (n == fewest && fold)) at = x, fewest = n;
        }
        if (at >= 0) break;
      }
    }
    if (at < 0) {
      error = "no place to cut the book between " + Millimetres(from) + " and " +
              Millimetres(reach) + " mm that keeps clear of the holes' ends: the bed is too short";
      return false;
    }
    cuts.push_back(at);
  }
  cuts.push_back(layout.length);

  const int pieces = static_cast<int>(cuts.size()) - 1;
  result = BedPieces{};
  result.Count = pieces;
  for (int k = 1; k < pieces; ++k) {
    SplitCut split{cuts[k], 0};
    for (size_t i = 1; i < whole.paths.size(); ++i) {
      double lo, hi;
      Extent(whole.paths[i], lo, hi);
      split.Holes += whole.paths[i].layer == Layer::Cut && lo < split.X && hi > split.X;
    }
    for (const Circle& c : whole.circles) split.Holes += c.x - c.r < split.X && c.x + c.r > split.X;
    if (split.Holes > 0) result.SplitCuts.push_back(split);
  }

  out.clear();
  for (int k = 0; k < pieces; ++k) {
    const double lo = cuts[k], hi = cuts[k + 1];
    result.Pieces.push_back({lo, hi});
    Drawing piece;
    piece.title = whole.title;
    piece.tracks = whole.tracks;
    piece.widthMm = hi - lo;
    piece.heightMm = width;
    auto inside = [&](double a, double b) { return a >= lo - 1e-9 && b <= hi + 1e-9; };
    auto place = [&](Path p) {
      for (auto& v : p.points) v.x -= lo;
      piece.paths.push_back(std::move(p));
    };
    piece.paths.push_back(RoundedRectangle(0, 0, hi - lo, width, 0));
    for (size_t i = 1; i < whole.paths.size(); ++i) {
      const Path& p = whole.paths[i];
      double a, b;
      Extent(p, a, b);
      // A fold at a cut is the pieces' edge.
      if (p.layer == Layer::Fold && (std::abs(a - lo) < 1e-6 || std::abs(a - hi) < 1e-6)) continue;
      if (inside(a, b))
        place(p);
      else if (p.layer == Layer::Cut && a < hi && b > lo)
        place(KeepSide(KeepSide(p, lo, false), hi, true));
    }
    for (Circle c : whole.circles) {
      if (inside(c.x - c.r, c.x + c.r)) {
        c.x -= lo;
        piece.circles.push_back(c);
      } else if (c.x - c.r < hi && c.x + c.r > lo) {
        place(CirclePart(c, std::max(lo, c.x - c.r), std::min(hi, c.x + c.r)));
      }
    }
    for (Text t : whole.texts) {
      if (!inside(t.x, t.x)) continue;
      t.x -= lo;
      piece.texts.push_back(t);
    }
    // Ticks at the first and last track that meet those of the next piece.
    const double ys[] = {g.TrackY.size() > 1 ? g.TrackY[1] : width / 4,
                         g.TrackY.size() > 1 ? g.TrackY.back() : width * 3 / 4};
    for (double y : ys) {
      if (k > 0) piece.paths.push_back(Line(Layer::Marks, 0, y, kMarkMm, y));
      if (k + 1 < pieces) piece.paths.push_back(Line(Layer::Marks, hi - lo - kMarkMm, y, hi - lo, y));
    }
    piece.texts.push_back({Layer::Text, std::max(0.5, hi - lo - 28), 3, 2, 0,
                           "piece " + std::to_string(k + 1) + " of " + std::to_string(pieces)});
    out.push_back(std::move(piece));
  }
  return true;
}

}  // namespace printing
