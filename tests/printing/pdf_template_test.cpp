// SPDX-License-Identifier: GPL-2.0-or-later
// The full-scale template's drawing: holes at their printer positions, one
// line of holes per column, the sheets it falls onto and how they join.
#include "printing/pdf_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "config/organ_config.h"

namespace {

using platform::pdf::Document;
using platform::pdf::Page;
using printing::BuildPdfTemplate;
using printing::PdfPlan;
using printing::PdfSettings;
using printing::PdfTemplateInput;

constexpr double kUnitAcross = 25.4 / 60;
constexpr double kColumn = 20 * 25.4 / 216;  // spacing factor 20 in 1/216 inch

struct Point {
  double x, y;
};

Point OnSheet(const Page& page, double x, double y) {
  const auto& m = page.map;
  return {m.xx * x + m.xy * y + m.x0, m.yx * x + m.yy * y + m.y0};
}

bool InClip(const Page& page, Point p) {
  const auto& c = page.clip;
  return p.x >= c.x - 1e-9 && p.x <= c.x + c.w + 1e-9 && p.y >= c.y - 1e-9 &&
         p.y <= c.y + c.h + 1e-9;
}

// Five keys on a keyplate of 5 holes over 50 units, margin marks 2 and 3.
config::OrganConfig SmallOrgan() {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.KeyplateHoles = 5;
  c.HoleWidthFactor = 50;
  c.LeftMarginMark = 2;
  c.RightMarginMark = 3;
  return c;
}

// The book of an organ without a [book] section: the configuration's figures.
printing::BookGeometry Book(const config::OrganConfig& c) {
  return printing::ResolveBookGeometry({}, c, c.KeyplateHoles, printing::BookUnits{});
}

// Bars in which column c sounds key c mod 5 alone.
PdfTemplateInput Staircase(int bars, int firstBar = 1) {
  PdfTemplateInput input;
  input.music.FirstBar = firstBar;
  input.music.BarTicks.assign(bars, 7);
  input.title = "Staircase";
  input.organName = "Five keys";
  for (int c = 0; c < bars * 48; ++c) {
    std::string line = "     ";
    line[c % 5] = '0';
    input.music.Holes.push_back(line);
  }
  return input;
}

// Bars of the demo organ's 41 tracks without a hole.
PdfTemplateInput Blank41(int bars) {
  PdfTemplateInput input = Staircase(bars);
  for (auto& line : input.music.Holes) line = std::string(41, ' ');
  return input;
}

TEST(PdfSettings, PaperAndUnitsFromTheCommandLine) {
  struct Case {
    const char* paper;
    const char* across;
    bool ok;
    double width, height, unit;
  };
  const Case cases[] = {
      {"", "", true, 210, 297, kUnitAcross},
      {"A4", "", true, 210, 297, kUnitAcross},
      {"a3", "", true, 297, 420, kUnitAcross},
      {"letter", "", true, 215.9, 279.4, kUnitAcross},
      {"300x450.5", "0.1", true, 300, 450.5, 0.1},
      {"a5", "", false, 0, 0, 0},
      {"50x300", "", false, 0, 0, 0},  // too small to hold a join
      {"300x", "", false, 0, 0, 0},
      {"a4", "0", false, 0, 0, 0},
      {"a4", "1/60", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    platform::Options options;
    options.paper = c.paper;
    options.unitAcrossMm = c.across;
    PdfSettings settings;
    std::string error;
    ASSERT_EQ(printing::PdfSettingsFromOptions(options, settings, error), c.ok)
        << c.paper << c.across;
    if (!c.ok) {
      EXPECT_NE(error.find(c.across[0] ? "--unit-across-mm" : "--paper"), std::string::npos)
          << error;
      continue;
    }
    EXPECT_DOUBLE_EQ(settings.paperWidthMm, c.width);
    EXPECT_DOUBLE_EQ(settings.paperHeightMm, c.height);
    EXPECT_DOUBLE_EQ(settings.unitAcrossMm, c.unit);
    EXPECT_DOUBLE_EQ(settings.unitAlongMm, 25.4 / 216);
  }
}

TEST(PdfTemplate, HolesAtTheirPrinterPositionsOneLineOfHolesPerColumn) {
  PdfPlan plan;
  const Document doc = BuildPdfTemplate(Staircase(1), Book(SmallOrgan()), PdfSettings{}, &plan);
  EXPECT_DOUBLE_EQ(doc.widthMm, 210);
  EXPECT_DOUBLE_EQ(doc.heightMm, 297);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_FALSE(plan.rotated);
  const Page& page = doc.pages[0];

  // The left margin line runs where the left-hand mark is printed.
  const auto& left = page.lines[0];
  ASSERT_DOUBLE_EQ(left.x1, left.x2);
  const double leftX = OnSheet(page, left.x1, 0).x;
  ASSERT_EQ(page.rects.size(), 48u);
  // Holes come key by key; column c has key c mod 5 (character i = c mod 5 + 1).
  std::vector<int> seen(48, 0);
  for (const auto& r : page.rects) {
    const Point centre = OnSheet(page, r.x + r.w / 2, r.y + r.h / 2);
    const Point top = OnSheet(page, r.x, r.y);
    const int column = static_cast<int>(std::lround((top.y - OnSheet(page, 0, 0).y) / kColumn));
    ASSERT_GE(column, 0);
    ASSERT_LT(column, 48);
    ++seen[column];
    const int i = column % 5 + 1;
    EXPECT_NEAR(centre.x - leftX, (10 * i + 2) * kUnitAcross, 1e-9) << "column " << column;
    EXPECT_NEAR(r.h, kColumn, 1e-9);
    EXPECT_NEAR(r.w, 10 * kUnitAcross * 2 / 3, 1e-9);
    EXPECT_TRUE(InClip(page, top));
  }
  EXPECT_EQ(seen, std::vector<int>(48, 1));
  // The right margin line at the right-hand mark: 60 + 2 + 3 units.
  const auto& right = page.lines[1];
  EXPECT_NEAR(OnSheet(page, right.x1, 0).x - leftX, 65 * kUnitAcross, 1e-9);
}

TEST(PdfTemplate, AKeyHeldOverColumnsIsOneSlot) {
  PdfTemplateInput input = Staircase(1);
  for (int c = 0; c < 48; ++c) input.music.Holes[c] = c >= 4 && c < 14 ? "  0  " : "     ";
  const Document doc = BuildPdfTemplate(input, Book(SmallOrgan()), PdfSettings{});
  ASSERT_EQ(doc.pages[0].rects.size(), 1u);
  EXPECT_NEAR(doc.pages[0].rects[0].y, 4 * kColumn, 1e-9);
  EXPECT_NEAR(doc.pages[0].rects[0].h, 10 * kColumn, 1e-9);
}

TEST(PdfTemplate, ALongTemplateRunsOnOverSheetsThatOverlapAtMarkedJoins) {
  // 480 columns of 2.35 mm, with the head and tail 1151.9 mm along; sheets of
  // 277 mm that overlap by 10 mm: ceil((1151.9 - 10) / 267) = 5 pieces.
  PdfPlan plan;
  const Document doc = BuildPdfTemplate(Staircase(10), Book(SmallOrgan()), PdfSettings{}, &plan);
  EXPECT_FALSE(plan.rotated);
  EXPECT_EQ(plan.strips, 1);
  EXPECT_EQ(plan.pieces, 5);
  ASSERT_EQ(doc.pages.size(), 5u);
  // Every join is a dashed line with its marks on both sheets, at the same
  // place of the template and inside both sheets' printable areas.
  for (int r = 0; r + 1 < 5; ++r) {
    std::vector<double> joins[2];
    for (int k = 0; k < 2; ++k)
      for (const auto& line : doc.pages[r + k].lines)
        if (line.dashed && InClip(doc.pages[r + k], OnSheet(doc.pages[r + k], 0, line.y1)))
          joins[k].push_back(line.y1);
    std::vector<double> shared;
    for (double y : joins[0])
      if (std::find(joins[1].begin(), joins[1].end(), y) != joins[1].end()) shared.push_back(y);
    ASSERT_EQ(shared.size(), 1u) << "sheets " << r + 1 << " and " << r + 2;
    int crosses = 0;
    for (const auto& line : doc.pages[r].lines)
      if (!line.dashed && line.y1 == line.y2 && std::abs(line.x2 - line.x1 - 6) < 1e-9 &&
          line.y1 == shared[0])
        ++crosses;
    EXPECT_GE(crosses, 2);
  }
  // Every hole lies whole on some sheet: the pieces leave nothing out.
  int holes = 0;
  for (const Page& page : doc.pages) {
    for (const auto& r : page.rects) {
      if (InClip(page, OnSheet(page, r.x, r.y)) &&
          InClip(page, OnSheet(page, r.x + r.w, r.y + r.h)))
        ++holes;
    }
  }
  EXPECT_GE(holes, 480);
  EXPECT_EQ(doc.pages[4].sheetTexts[0].utf8.find("Staircase    sheet 5 of 5"), 0u);
}

TEST(PdfTemplate, AWideTemplateIsTurnedAndTiledInStrips) {
  // The demo organ: 41 holes over 800 units, margins 10 and 10; the
  // right-hand mark 42 / 41 x 800 + 20 units (355.4 mm) from the left-hand one.
  config::OrganConfig c = SmallOrgan();
  c.KeyplateHoles = 41;
  c.HoleWidthFactor = 800;
  c.LeftMarginMark = 10;
  c.RightMarginMark = 10;
  const PdfTemplateInput input = Blank41(2);
  struct Case {
    double width, height;
    bool rotated;
    int strips;
  };
  const Case cases[] = {{210, 297, true, 2}, {297, 420, true, 1}, {400, 300, false, 1}};
  for (const Case& k : cases) {
    PdfSettings settings;
    settings.paperWidthMm = k.width;
    settings.paperHeightMm = k.height;
    PdfPlan plan;
    const Document doc = BuildPdfTemplate(input, Book(c), settings, &plan);
    EXPECT_EQ(plan.rotated, k.rotated) << k.width;
    EXPECT_EQ(plan.strips, k.strips) << k.width;
    EXPECT_EQ(doc.pages.size(), static_cast<size_t>(plan.strips * plan.pieces));
    for (const Page& page : doc.pages) {
      // Turned, never mirrored: a template read from its back would be punched wrong.
      EXPECT_DOUBLE_EQ(page.map.xx * page.map.yy - page.map.xy * page.map.yx, 1);
    }
    if (k.rotated) {
      const Page& page = doc.pages[0];
      EXPECT_LT(OnSheet(page, 10, 0).y, OnSheet(page, 0, 0).y);  // across runs up the sheet
      EXPECT_GT(OnSheet(page, 0, 10).x, OnSheet(page, 0, 0).x);  // along runs to the right
    }
  }
}

}  // namespace

namespace {

bool InsidePrintable(const Document& doc, double x, double y) {
  const double m = printing::kSheetMarginMm;
  return x >= m - 1e-9 && x <= doc.widthMm - m + 1e-9 && y >= m - 1e-9 &&
         y <= doc.heightMm - m + 1e-9;
}

bool HasText(const std::vector<platform::pdf::Text>& texts, const std::string& s) {
  return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.utf8 == s; });
}

TEST(PdfTemplate, ForThePunchMakerEverySheetNamesItsTracksAndKeepsItsLabelsPrintable) {
  // The demo organ's width on A4: turned, in two strips, several pieces.
  config::OrganConfig c = SmallOrgan();
  c.KeyplateHoles = 41;
  c.HoleWidthFactor = 800;
  c.LeftMarginMark = 10;
  c.RightMarginMark = 10;
  PdfTemplateInput input = Blank41(4);
  input.trackNames.assign(42, "");
  input.trackNames[1] = "C7";
  input.trackNames[41] = "Drum";
  input.shortGaps.push_back({3, 10, 11});
  PdfPlan plan;
  const Document doc = BuildPdfTemplate(input, Book(c), PdfSettings{}, &plan);
  ASSERT_TRUE(plan.rotated);
  ASSERT_EQ(plan.strips, 2);
  ASSERT_GE(plan.pieces, 2);
  for (int a = 0; a < plan.strips; ++a) {
    for (int r = 0; r < plan.pieces; ++r) {
      const Page& page = doc.pages[a * plan.pieces + r];
      // The heads of the tracks this strip shows: track 1 on the first, 41 on the second.
      EXPECT_TRUE(HasText(page.texts, a == 0 ? "C7" : "Drum")) << a << " " << r;
      EXPECT_TRUE(HasText(page.texts, a == 0 ? "1" : "41")) << a << " " << r;
      // Labels and scales in the printable area, never in the 10 mm margin.
      for (const auto& t : page.sheetTexts) EXPECT_TRUE(InsidePrintable(doc, t.x, t.y)) << t.utf8;
      for (const auto& l : page.sheetLines) {
        EXPECT_TRUE(InsidePrintable(doc, l.x1, l.y1));
        EXPECT_TRUE(InsidePrintable(doc, l.x2, l.y2));
      }
      EXPECT_TRUE(HasText(page.sheetTexts, "feed"));
      // and the template's own drawing stays clear of them
      EXPECT_LE(page.clip.x + page.clip.w,
                doc.widthMm - printing::kSheetMarginMm - printing::kSideBandMm + 1e-9);
      EXPECT_LE(page.clip.y + page.clip.h,
                doc.heightMm - printing::kSheetMarginMm - printing::kFooterMm + 1e-9);
    }
    // The bar numbers on every strip: bar 1 on its first piece.
    EXPECT_TRUE(HasText(doc.pages[a * plan.pieces].texts, "1")) << a;
  }
  // Two scales: across (horizontal) and along (vertical), 50 mm each.
  const Page& first = doc.pages[0];
  int across = 0, along = 0;
  for (const auto& l : first.sheetLines) {
    across += l.y1 == l.y2 && std::abs(l.x2 - l.x1 - 50) < 1e-9;
    along += l.x1 == l.x2 && std::abs(std::abs(l.y2 - l.y1) - 50) < 1e-9;
  }
  EXPECT_EQ(across, 1);
  EXPECT_EQ(along, 1);
  // The gap too short is marked beside track 3 between columns 10 and 11.
  bool marked = false;
  for (const auto& l : first.lines)
    marked |= l.x1 == l.x2 && l.width == 0.4 && std::abs(l.y1 - (10 * kColumn - 1)) < 1e-9;
  EXPECT_TRUE(marked);
}

TEST(PdfTemplate, TheSmallestPaperHoldsTheLabelsAndScales) {
  for (const char* paper : {"149x300", "300x149"}) {
    platform::Options options;
    options.paper = paper;
    PdfSettings settings;
    std::string error;
    EXPECT_FALSE(printing::PdfSettingsFromOptions(options, settings, error)) << paper;
    EXPECT_NE(error.find("at least 150x150"), std::string::npos) << error;
  }
  platform::Options options;
  options.paper = "150x150";
  PdfSettings settings;
  std::string error;
  ASSERT_TRUE(printing::PdfSettingsFromOptions(options, settings, error)) << error;
  PdfTemplateInput input = Staircase(20);
  input.title = "The Last Waltz of the Summer Fair, Bands";  // 40 characters, the most
  const Document doc = BuildPdfTemplate(input, Book(SmallOrgan()), settings);
  ASSERT_GE(doc.pages.size(), 10u);
  for (const Page& page : doc.pages) {
    // The longest label: about 0.55 of the letters' height a letter.
    const auto& label = page.sheetTexts[0];
    EXPECT_LE(label.x + label.utf8.size() * 0.55 * label.size,
              doc.widthMm - printing::kSheetMarginMm - printing::kSideBandMm);
  }
}

}  // namespace

namespace {

// The book's figures from TUNEWERK.INI: the standard 20-note roll's tracks
// (3.85 mm apart, the first 9.95 mm from the edge, holes of 3 mm) on a
// keyplate whose printer figures would put them elsewhere.
printing::BookGeometry TwentyNoteBook() {
  config::OrganProfile profile;
  const char* ini =
      "[book]\nwidth = 110\nfirst-track = 9.95\ntrack-pitch = 3.85\nhole-width = 3\n"
      "column-length = 2.5\n";
  EXPECT_TRUE(config::ReadOrganProfile(ini, 0, profile).empty());
  return printing::ResolveBookGeometry(profile.Book, SmallOrgan(), 5, printing::BookUnits{});
}

TEST(PdfTemplate, TheBooksFiguresPlaceTracksHolesAndColumns) {
  const Document doc = BuildPdfTemplate(Staircase(1), TwentyNoteBook(), PdfSettings{});
  ASSERT_EQ(doc.pages.size(), 1u);
  const Page& page = doc.pages[0];
  const Point origin = OnSheet(page, 0, 0);
  ASSERT_EQ(page.rects.size(), 48u);
  for (const auto& r : page.rects) {
    const Point centre = OnSheet(page, r.x + r.w / 2, r.y);
    const int column = static_cast<int>(std::lround((centre.y - origin.y) / 2.5));
    EXPECT_NEAR(centre.x - origin.x, 9.95 + (column % 5) * 3.85, 1e-9) << column;
    EXPECT_NEAR(r.w, 3, 1e-9);
    EXPECT_NEAR(r.h, 2.5, 1e-9);
  }
  EXPECT_NEAR(OnSheet(page, page.lines[1].x1, 0).x - origin.x, 110, 1e-9);  // the far edge
  // The head names the book's column, not the printer's spacing factor.
  EXPECT_TRUE(std::any_of(page.texts.begin(), page.texts.end(), [](const auto& t) {
    return t.utf8.find("    column 2.5 mm    print at 100 %") != std::string::npos;
  }));
}

TEST(PdfTemplate, TheFoldsAcrossAndAFrameBesideEveryHoleOneCrosses) {
  PdfTemplateInput input = Staircase(1);
  input.folds = {-40, 20, 500};  // in the lead and past the tail: not on the template
  input.foldCrossings.push_back({2, 20});
  const printing::BookGeometry book = TwentyNoteBook();
  const Document doc = BuildPdfTemplate(input, book, PdfSettings{});
  const Page& page = doc.pages[0];
  int folds = 0, frames = 0;
  for (const auto& l : page.lines) {
    if (l.y1 == l.y2 && l.width == 0.3) {
      ++folds;
      EXPECT_DOUBLE_EQ(l.y1, 20);
      EXPECT_DOUBLE_EQ(l.x1, 0);
      EXPECT_DOUBLE_EQ(l.x2, 110);
    }
    // Along either side of track 2's hole (13.8 mm, 3 mm wide), 0.4 mm off it.
    if (l.x1 == l.x2 && l.width == 0.3 && l.y1 == 18 && l.y2 == 22) {
      ++frames;
      EXPECT_NEAR(std::abs(l.x1 - 13.8), 1.5 + 0.4, 1e-9);
    }
  }
  EXPECT_EQ(folds, 1);
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(HasText(page.texts, "fold"));
}

}  // namespace
