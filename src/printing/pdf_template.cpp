// SPDX-License-Identifier: GPL-2.0-or-later
// The full-scale template laid out on sheets.
#include "printing/pdf_template.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/cp437.h"
#include "printing/book_slots.h"

namespace printing {

namespace {

using platform::pdf::Document;
using platform::pdf::Line;
using platform::pdf::Page;
using platform::pdf::Rect;
using platform::pdf::Text;

// Room around the holes: bar numbers to the left, the head before the first
// column, a little after the last.
constexpr double kLabelRoomMm = 12;
constexpr double kRightRoomMm = 3;
constexpr double kHeadMm = 18;
constexpr double kTailMm = 5;
constexpr double kCrossArmMm = 3;
constexpr double kAcrossCrossStepMm = 40;
constexpr double kFoldFrameOffMm = 0.4;  // a fold crossing's frame beside the hole
constexpr double kFoldFrameMm = 2;       // and its reach along, either side of the fold

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParsePaper(std::string text, double& width, double& height) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (text.empty() || text == "a4") {
    width = 210, height = 297;
    return true;
  }
  if (text == "a3") {
    width = 297, height = 420;
    return true;
  }
  if (text == "letter") {
    width = 215.9, height = 279.4;
    return true;
  }
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
         width >= kLeastPaperMm && height >= kLeastPaperMm && width <= 5000 && height <= 5000;
}

bool Intersects(double x, double y, double w, double h, const Rect& window) {
  return x < window.x + window.w && x + w > window.x && y < window.y + window.h && y + h > window.y;
}

void AddCross(std::vector<Line>& lines, double x, double y) {
  lines.push_back({x - kCrossArmMm, y, x + kCrossArmMm, y, 0.2, false});
  lines.push_back({x, y - kCrossArmMm, x, y + kCrossArmMm, 0.2, false});
}

// The part of an across or along line that a window shows (with a little to
// spare), or false. A dashed line keeps its pattern's phase, so that its
// dashes meet on both sheets of a join.
constexpr double kDashPeriodMm = platform::pdf::kDashMm + platform::pdf::kDashGapMm;

bool ClipLine(Line& line, const Rect& window) {
  const double spare = 1;
  const bool along = line.x1 == line.x2;
  double& from = along ? line.y1 : line.x1;
  double& to = along ? line.y2 : line.x2;
  const double fixed = along ? line.x1 : line.y1;
  const double lo = (along ? window.y : window.x) - spare;
  const double hi = lo + (along ? window.h : window.w) + 2 * spare;
  const double fixedLo = (along ? window.x : window.y) - spare;
  const double fixedHi = fixedLo + (along ? window.w : window.h) + 2 * spare;
  if (fixed < fixedLo || fixed > fixedHi) return false;
  if (from > to) std::swap(from, to);
  if (to < lo || from > hi) return false;
  if (from < lo)
    from += line.dashed ? std::floor((lo - from) / kDashPeriodMm) * kDashPeriodMm : lo - from;
  to = std::min(to, hi);
  return true;
}

// A track's head: its number over its name, as wide as a track allows.
void AddTrackHead(std::vector<Text>& texts, double x, double y, double pitch, int track,
                  const std::string& name) {
  const double size = std::clamp(pitch * 0.42, 1.0, 2.0);
  const double charWidth = 0.55 * size;  // about, for sans-serif digits and letters
  const std::string number = std::to_string(track);
  texts.push_back({x + charWidth * number.size() / 2, y - size * 1.1, size, number, true});
  if (name.empty()) return;
  // Whole characters of the UTF-8 name, as many as fit the pitch.
  const size_t most = static_cast<size_t>(std::max(1.0, pitch * 0.95 / charWidth));
  std::string cut;
  size_t count = 0;
  for (size_t i = 0; i < name.size() && count < most; ++count) {
    size_t n = 1;
    while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
    cut += name.substr(i, n);
    i += n;
  }
  texts.push_back({x + charWidth * count / 2, y, size, cut, true});
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

}  // namespace

bool PdfSettingsFromOptions(const platform::Options& options, PdfSettings& settings,
                            std::string& error) {
  if (!ParsePaper(options.paper, settings.paperWidthMm, settings.paperHeightMm)) {
    error = "--paper " + options.paper +
            " is not a4, letter, a3 or WIDTHxHEIGHT in millimetres (at least 150x150, for the "
            "labels and scales beside the template)";
    return false;
  }
  const struct {
    const char* name;
    const std::string& text;
    double& value;
  } units[] = {{"--unit-across-mm", options.unitAcrossMm, settings.unitAcrossMm},
               {"--unit-along-mm", options.unitAlongMm, settings.unitAlongMm}};
  for (const auto& unit : units) {
    if (unit.text.empty()) continue;
    double value = 0;
    if (!ParseNumber(unit.text, value) || value <= 0 || value > 10) {
      error = std::string(unit.name) + " " + unit.text +
              " is not a length in millimetres above 0 and up to 10";
      return false;
    }
    unit.value = value;
  }
  return true;
}

Document BuildPdfTemplate(const PdfTemplateInput& input, const BookGeometry& book,
                          const PdfSettings& settings, PdfPlan* planOut) {
  const BookMusic& music = input.music;
  const int tracks = book.Tracks;
  const int columns = music.Columns();
  const std::vector<double> starts = ColumnStarts(book, music);
  auto along = [&](int column) { return starts[std::clamp(column, 0, columns)]; };
  auto holeX = [&](int track) { return book.TrackY[track]; };
  const double holeWidth = book.HoleWidth.Value;
  const double length = starts.back();
  const double xr = book.Width.Value;
  const std::string title = platform::Utf8Of(input.title);

  // The whole template in its own coordinates: X across from the left-hand
  // mark (the book's reference edge), Y along from the start of the first
  // column.
  std::vector<Rect> holes;
  for (int i = 1; i <= tracks; ++i) {
    const double x = holeX(i) - holeWidth / 2;
    for (int j = 0; j < columns;) {
      if (!music.On(j, i)) {
        ++j;
        continue;
      }
      // A key held over several columns is one slot, as it is cut.
      int k = j;
      while (k < columns && music.On(k, i)) ++k;
      holes.push_back({x, starts[j], holeWidth, starts[k] - starts[j]});
      j = k;
    }
  }
  std::stable_sort(holes.begin(), holes.end(),
                   [](const Rect& a, const Rect& b) { return a.y < b.y; });
  double longest = 0;
  for (const Rect& hole : holes) longest = std::max(longest, hole.h);
  std::vector<Line> lines = {{0, 0, 0, length, 0.3, false}, {xr, 0, xr, length, 0.3, false}};
  // Light guide lines between the tracks, to follow a track far from its
  // head; they keep off the tracks' middles, where the holes are punched.
  for (int i = 1; i < tracks; ++i) {
    const double x = (holeX(i) + holeX(i + 1)) / 2;
    lines.push_back({x, 0, x, length, 0.05, false});
  }
  // The gaps too short for the card: a bar beside the gap and a mark.
  std::vector<Text> texts;
  for (const PdfTemplateInput::Gap& gap : input.shortGaps) {
    if (gap.track < 1 || gap.track > tracks) continue;
    const double x = holeX(gap.track) + holeWidth / 2 + 0.8;
    const double from = along(gap.firstColumn), to = along(gap.endColumn);
    lines.push_back({x, from - 1, x, to + 1, 0.4, false});
    texts.push_back({x + 0.5, (from + to) / 2 + 1, 2.5, "!", false});
  }
  const int bars = (columns + kBookBarColumns - 1) / kBookBarColumns;
  for (int b = 0; b <= bars; ++b) {
    const double y = along(b * kBookBarColumns);
    lines.push_back({0, y, xr, y, 0.15, false});
    if (b < bars) texts.push_back({-1.5, y + 2.8, 2.5, std::to_string(music.FirstBar + b), true});
  }
  // The folds across the card, named in the room of the bar numbers, and a
  // frame beside every hole that one crosses.
  for (double y : input.folds) {
    if (y < -kHeadMm || y > length + kTailMm) continue;
    lines.push_back({0, y, xr, y, 0.3, false});
    texts.push_back({-1.5, y - 0.6, 2, "fold", true});
  }
  for (const PdfTemplateInput::FoldMark& mark : input.foldCrossings) {
    if (mark.track < 1 || mark.track > tracks) continue;
    for (double side : {-1.0, 1.0}) {
      const double x = holeX(mark.track) + side * (holeWidth / 2 + kFoldFrameOffMm);
      lines.push_back({x, mark.along - kFoldFrameMm, x, mark.along + kFoldFrameMm, 0.3, false});
    }
  }
  texts.push_back({0, -11.5, 4.5, title, false});
  // The column's figure as the book has it: the configuration's spacing
  // factor, or the profile's length or speed.
  std::string column = "spacing factor " + std::to_string(input.spacingFactor);
  if (book.Speed.Value > 0)
    column = "speed " + Millimetres(book.Speed.Value) + " mm/s";
  else if (book.ColumnLength.Given)
    column = "column " + Millimetres(book.ColumnLength.Value) + " mm";
  texts.push_back({0, -6.5, 2.5,
                   "Organ: " + platform::Utf8Of(input.organName) + "    bars " +
                       std::to_string(music.FirstBar) + " to " +
                       std::to_string(music.FirstBar + bars - 1) + "    " + column +
                       "    print at 100 %",
                   false});

  // The sheets: across the sheet's short side when the template fits there,
  // else turned to run along the long side, in strips when even that is too
  // narrow; along, in pieces that overlap by kOverlapMm.
  const double x0 = -kLabelRoomMm, x1 = xr + kRightRoomMm;
  const double y0 = -kHeadMm, y1 = length + kTailMm;
  const double m = kSheetMarginMm;
  const double pw = settings.paperWidthMm - 2 * m - kSideBandMm;
  const double ph = settings.paperHeightMm - 2 * m - kFooterMm;
  PdfPlan plan;
  plan.rotated = x1 - x0 > pw && ph > pw;
  const double acrossSpan = plan.rotated ? ph : pw;
  const double alongSpan = plan.rotated ? pw : ph;
  auto count = [](double extent, double span) {
    if (extent <= span) return 1;
    return static_cast<int>(std::ceil((extent - kOverlapMm) / (span - kOverlapMm)));
  };
  plan.strips = count(x1 - x0, acrossSpan);
  plan.pieces = count(y1 - y0, alongSpan);
  if (planOut) *planOut = plan;

  // Alignment marks in the middle of every overlap, on both sheets of a join.
  for (int r = 1; r < plan.pieces; ++r) {
    const double y = y0 + r * (alongSpan - kOverlapMm) + kOverlapMm / 2;
    lines.push_back({x0, y, x1, y, 0.2, true});
    AddCross(lines, 0, y);
    AddCross(lines, xr, y);
    // and one in the middle of the template's part on each strip
    for (int a = 0; a < plan.strips; ++a) {
      const double from = x0 + a * (acrossSpan - kOverlapMm);
      AddCross(lines, (from + std::min(from + acrossSpan, x1)) / 2, y);
    }
  }
  for (int a = 1; a < plan.strips; ++a) {
    const double x = x0 + a * (acrossSpan - kOverlapMm) + kOverlapMm / 2;
    lines.push_back({x, y0, x, y1, 0.2, true});
    for (double y = y0 + kAcrossCrossStepMm / 4; y < y1; y += kAcrossCrossStepMm)
      AddCross(lines, x, y);
  }

  Document doc;
  doc.widthMm = settings.paperWidthMm;
  doc.heightMm = settings.paperHeightMm;
  doc.title = title;
  const int sheets = plan.strips * plan.pieces;
  for (int a = 0; a < plan.strips; ++a) {
    for (int r = 0; r < plan.pieces; ++r) {
      Page page;
      const Rect window{x0 + a * (acrossSpan - kOverlapMm), y0 + r * (alongSpan - kOverlapMm),
                        acrossSpan, alongSpan};
      if (plan.rotated) {
        // Turned a quarter to the left: along runs to the right, across upwards.
        page.map = {0, -1, 1, 0, m - window.y, m + ph + window.x};
      } else {
        page.map = {1, 0, 0, 1, m - window.x, m - window.y};
      }
      page.clip = {m, m, pw, ph};
      // Holes sorted along: those a sheet shows start at most one longest
      // slot before its window and before its end.
      auto first = std::lower_bound(holes.begin(), holes.end(), window.y - longest,
                                    [](const Rect& r, double y) { return r.y < y; });
      for (auto hole = first; hole != holes.end() && hole->y < window.y + window.h; ++hole)
        if (Intersects(hole->x, hole->y, hole->w, hole->h, window)) page.rects.push_back(*hole);
      // Only the part of a line that the sheet shows: a line along the whole
      // template would cost every sheet the work of all its length.
      for (Line line : lines)
        if (ClipLine(line, window)) page.lines.push_back(line);
      for (const Text& text : texts)
        if (Intersects(text.x - 40, text.y - 6, 400, 8, window)) page.texts.push_back(text);
      // Every sheet names its tracks at its head (the first above the first
      // column), and a strip away from the bar numbers has them at its edge.
      const double headY = r == 0 ? -0.6 : window.y + 4.5;
      const double pitch = book.TrackPitch.Value;
      for (int i = 1; i <= tracks; ++i) {
        const double x = holeX(i);
        if (x < window.x + 1 || x > window.x + window.w - 1) continue;
        const std::string name =
            i < static_cast<int>(input.trackNames.size()) ? input.trackNames[i] : std::string();
        AddTrackHead(page.texts, x, headY, pitch, i, name);
      }
      if (a > 0) {
        for (int b = 0; b < bars; ++b) {
          const double y = along(b * kBookBarColumns);
          if (y >= window.y && y + 3 <= window.y + window.h)
            page.texts.push_back(
                {window.x + 0.5, y + 2.8, 2.5, std::to_string(music.FirstBar + b), false});
        }
      }

      const int sheet = a * plan.pieces + r + 1;
      std::string label =
          title + "    sheet " + std::to_string(sheet) + " of " + std::to_string(sheets);
      if (plan.strips > 1)
        label += "    strip " + std::to_string(a + 1) + " of " + std::to_string(plan.strips);
      label += "    piece " + std::to_string(r + 1) + " of " + std::to_string(plan.pieces) +
               "    print at 100 % (actual size)";
      const double w = settings.paperWidthMm, h = settings.paperHeightMm;
      // The label and the scales, inside the printable area, in its bands.
      const double foot = h - m - kFooterMm, side = w - m - kSideBandMm;
      // As large as the band lets a long title be (letters about 0.55 as wide as high).
      const double labelSize =
          std::min(2.0, (side - m) / (0.55 * std::max<size_t>(label.size(), 1)));
      page.sheetTexts.push_back({m, foot + 3.5, labelSize, label, false});
      // Scales across and along, to check that the sheet was printed at full size.
      const double sx = side - 50, sy = foot + 8.5;
      page.sheetLines.push_back({sx, sy, sx + 50, sy, 0.2, false});
      for (int t = 0; t <= 5; ++t)
        page.sheetLines.push_back({sx + 10 * t, sy - 1, sx + 10 * t, sy, 0.2, false});
      page.sheetTexts.push_back({sx - 1, sy, 2.2, Number(50) + " mm", true});
      const double vx = side + 5, vy = foot - 1;
      page.sheetLines.push_back({vx, vy - 50, vx, vy, 0.2, false});
      for (int t = 0; t <= 5; ++t)
        page.sheetLines.push_back({vx - 1, vy - 10 * t, vx, vy - 10 * t, 0.2, false});
      // Ended at the printable area's edge: the band is just the width of
      // the label.
      page.sheetTexts.push_back({w - m, vy - 51.5, 1.8, Number(50) + " mm", true});
      // The paper goes into the organ head first: the arrow points to the head.
      const double ax = side + 3.5, ay = m + 7;
      if (plan.rotated) {
        page.sheetLines.push_back({ax - 3, ay, ax + 3, ay, 0.3, false});
        page.sheetLines.push_back({ax - 3, ay, ax - 1.5, ay - 1.2, 0.3, false});
        page.sheetLines.push_back({ax - 3, ay, ax - 1.5, ay + 1.2, 0.3, false});
      } else {
        page.sheetLines.push_back({ax, ay - 5, ax, ay + 5, 0.3, false});
        page.sheetLines.push_back({ax, ay - 5, ax - 1.2, ay - 3.5, 0.3, false});
        page.sheetLines.push_back({ax, ay - 5, ax + 1.2, ay - 3.5, 0.3, false});
      }
      page.sheetTexts.push_back({side + 0.8, ay + 9, 1.8, "feed", false});
      doc.pages.push_back(std::move(page));
    }
  }
  return doc;
}

}  // namespace printing
