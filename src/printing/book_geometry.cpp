// SPDX-License-Identifier: GPL-2.0-or-later
// Resolving the book's figures: the profile's, else the configuration's
// printer figures taken exactly, else the defaults.
#include "printing/book_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace printing {

namespace {

std::string FromLine(int line) {
  return std::string(config::kProfileFileName) + " line " + std::to_string(line);
}

// The profile's figure when given, else the fallback.
Figure Take(const config::BookFigure& given, double value, const std::string& from) {
  if (given.Given) return {given.Value, FromLine(given.Line), true};
  return {value, from, false};
}

}  // namespace

std::string Millimetres(double value) {
  // The thousandths as a whole number where that is surely how "%.3f" rounds
  // them: the figure small enough that value * 1000 is exact to well within
  // a millionth, and not within a millionth of half a thousandth. A G-code
  // program writes two figures a line, and printf's own exact rounding was a
  // third of its time.
  const double thousandths = value * 1000;
  if (std::fabs(thousandths) < 1e9 &&
      std::fabs(thousandths - std::floor(thousandths) - 0.5) > 1e-6) {
    const long long whole = std::llround(thousandths);
    if (whole == 0) return "0";
    const unsigned long long size = static_cast<unsigned long long>(whole < 0 ? -whole : whole);
    std::string s = std::to_string(size / 1000);
    if (const unsigned long long part = size % 1000; part != 0) {
      char digits[4] = {static_cast<char>('0' + part / 100), static_cast<char>('0' + part / 10 % 10),
                        static_cast<char>('0' + part % 10), 0};
      s += '.';
      s += digits;
      while (s.back() == '0') s.pop_back();
    }
    return whole < 0 ? "-" + s : s;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

BookGeometry ResolveBookGeometry(const config::BookProfile& p, const config::OrganConfig& c,
                                 int usedKeys, const BookUnits& u) {
  BookGeometry g;
  const int holes = std::max<int>(c.KeyplateHoles, 0);
  g.Tracks = std::clamp(std::min(usedKeys, holes), 0, 120);
  const double unit = u.UnitAcrossMm;
  const std::string con = "from TUNEWERK.CON";
  // The printer's positions as they are before its rounding to whole units:
  // a cutter and a full-size drawing place every track exactly, and only the
  // dot-matrix stream keeps the rounding its printer needs.
  const double pitch = holes > 0 ? std::abs(c.HoleWidthFactor) * unit / holes : 0;
  const double leftMark = c.LeftMarginMark * unit;
  g.TrackPitch =
      Take(p.TrackPitch, pitch,
           con + " width factor " + std::to_string(c.HoleWidthFactor) + " over " +
               std::to_string(holes) + " keyplate holes at " + Millimetres(unit) + " mm a unit");
  g.FirstTrack = Take(p.FirstTrack, leftMark + pitch,
                      con + " left margin mark " + std::to_string(c.LeftMarginMark) +
                          " and the first hole position");
  g.TrackY.assign(g.Tracks + 1, 0);
  for (int t = 1; t <= g.Tracks; ++t)
    g.TrackY[t] = g.FirstTrack.Value + (t - 1) * g.TrackPitch.Value;
  if (!p.TrackPitch.Given && !p.FirstTrack.Given) {
    // The right-hand mark one position past the last track.
    g.Width = Take(p.Width, leftMark + (g.Tracks + 1) * pitch + c.RightMarginMark * unit,
                   con + ": left-hand mark to right-hand mark");
  } else {
    g.Width = Take(p.Width, 2 * g.FirstTrack.Value + std::max(g.Tracks - 1, 0) * g.TrackPitch.Value,
                   "the tracks with the first track's margin on both sides");
  }
  g.HoleWidth = Take(p.HoleWidth, g.TrackPitch.Value * kHoleWidthOfPitch,
                     "default: two thirds of the track pitch");
  if (p.ColumnLength.Given || !p.Speed.Given) {
    g.ColumnLength = Take(p.ColumnLength, c.RollSpacingFactor * u.UnitAlongMm,
                          con + " roll spacing factor " + std::to_string(c.RollSpacingFactor) +
                              " at " + Millimetres(u.UnitAlongMm) + " mm a line unit");
  } else {
    g.Speed = {p.Speed.Value, FromLine(p.Speed.Line), true};
    g.TickMs = Take(p.TickMs, u.TickMs, "the organ's clock tick (--organ-tick-ms)");
    g.ColumnLength = {g.Speed.Value * g.TickMs.Value / 1000,
                      "speed x tick-ms: this many mm a clock tick, times the bar's clock ticks"};
  }
  g.MinHole = Take(p.MinHole, kDefaultMinHoleMm, "default");
  g.MinGap = Take(p.MinGap, kDefaultMinGapMm, "default");
  g.MaxSlot = Take(p.MaxSlot, kDefaultMaxSlotMm, "default");
  g.Bridge = Take(p.Bridge, kDefaultBridgeMm, "default");
  g.PageLength = Take(p.PageLength, u.SheetLengthMm, "default: the length of the paper's sheet");
  if (p.ShapeGiven) {
    g.Shape = p.Shape;
    g.ShapeFrom = FromLine(p.ShapeLine);
  }
  if (p.StartGiven) {
    g.Start = p.Start;
    g.StartFrom = FromLine(p.StartLine);
  }
  return g;
}

double ColumnLengthOf(const BookGeometry& g, int clockTicks) {
  if (g.Speed.Value > 0) return g.ColumnLength.Value * clockTicks;
  return g.ColumnLength.Value;
}

std::vector<std::string> BookGeometryLines(const BookGeometry& g) {
  std::vector<std::string> lines;
  auto add = [&](const char* name, const Figure& f, const char* unit = "mm") {
    lines.push_back(std::string(name) + " = " + Millimetres(f.Value) + " " + unit + "  (" + f.From +
                    ")");
  };
  add("width", g.Width);
  add("first-track", g.FirstTrack);
  add("track-pitch", g.TrackPitch);
  add("hole-width", g.HoleWidth);
  if (g.Speed.Value > 0) {
    add("speed", g.Speed, "mm/s");
    add("tick-ms", g.TickMs, "ms");
    add("column-length", g.ColumnLength, "mm a clock tick");
  } else {
    add("column-length", g.ColumnLength);
  }
  add("min-hole", g.MinHole);
  add("min-gap", g.MinGap);
  add("max-slot", g.MaxSlot);
  add("bridge", g.Bridge);
  add("page-length", g.PageLength);
  const char* shapes[] = {"rectangle", "rounded", "round"};
  lines.push_back(std::string("hole-shape = ") + shapes[static_cast<int>(g.Shape)] + "  (" +
                  g.ShapeFrom + ")");
  lines.push_back(std::string("start = ") +
                  (g.Start == config::MusicStart::Left ? "left" : "right") + "  (" + g.StartFrom +
                  ")");
  lines.push_back("tracks = " + std::to_string(g.Tracks) +
                  "  (the used keys that the keyplate holds)");
  return lines;
}

std::vector<std::string> BookGeometryProblems(const BookGeometry& g) {
  std::vector<std::string> problems;
  if (g.Tracks < 1) return problems;
  const double half = g.HoleWidth.Value / 2;
  if (g.TrackY[1] - half < -1e-9 || g.TrackY[g.Tracks] + half > g.Width.Value + 1e-9)
    problems.push_back("the holes of tracks 1 to " + std::to_string(g.Tracks) + " reach from " +
                       Millimetres(g.TrackY[1] - half) + " to " +
                       Millimetres(g.TrackY[g.Tracks] + half) + " mm, past the book's width of " +
                       Millimetres(g.Width.Value) + " mm");
  for (int t = 2; t <= g.Tracks; ++t) {
    if (g.TrackY[t] - g.TrackY[t - 1] < g.HoleWidth.Value - 1e-9) {
      problems.push_back("the holes of tracks " + std::to_string(t - 1) + " and " +
                         std::to_string(t) + " touch: the hole width " +
                         Millimetres(g.HoleWidth.Value) + " mm is more than their distance of " +
                         Millimetres(g.TrackY[t] - g.TrackY[t - 1]) + " mm");
      break;
    }
  }
  return problems;
}

}  // namespace printing
