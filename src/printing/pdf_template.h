// SPDX-License-Identifier: GPL-2.0-or-later
// The full-scale template as a drawing for a PDF: the holes of the printer's
// lines at the book's tracks, exactly where the cut files have them, one
// column after the other along it, cut into sheets that join exactly.
#pragma once
#include <string>
#include <vector>

#include "platform/pdf/pdf_document.h"
#include "platform/platform.h"
#include "printing/book_geometry.h"
#include "printing/book_music.h"

namespace printing {

struct PdfSettings {
  double paperWidthMm = 210;  // A4
  double paperHeightMm = 297;
  double unitAcrossMm = 25.4 / 60;  // the common dot-matrix units
  double unitAlongMm = 25.4 / 216;
};

// From --paper, --unit-across-mm and --unit-along-mm; false with a message
// naming the option when a value is not understood.
bool PdfSettingsFromOptions(const platform::Options& options, PdfSettings& settings,
                            std::string& error);

// What the template shows: the holes of its columns (the first the first
// bar's column 0) with each bar's clock ticks, and the texts of its head in
// the PC character set.
struct PdfTemplateInput {
  BookMusic music;
  std::string title;
  std::string organName;
  int spacingFactor = 0;  // named at the head when the columns are the configuration's
  // For the punch-maker: the name of every track (index = track, 1-based;
  // UTF-8; empty: the number alone), and the gaps of card too short for the
  // book, each from its first column (counted from the first column) up to
  // the next hole's.
  std::vector<std::string> trackNames;
  struct Gap {
    int track = 0, firstColumn = 0, endColumn = 0;
  };
  std::vector<Gap> shortGaps;
  // The book's folds, along the music from the first column's start, and
  // where one crosses a hole.
  std::vector<double> folds;
  struct FoldMark {
    int track = 0;
    double along = 0;
  };
  std::vector<FoldMark> foldCrossings;
};

// How the template falls onto sheets.
struct PdfPlan {
  bool rotated = false;  // the template runs across the sheet's short side
  int strips = 1;        // pieces side by side across the template
  int pieces = 1;        // pieces one after the other along it
};

constexpr double kSheetMarginMm = 10;  // printers cannot print to the edge
constexpr double kOverlapMm = 10;      // shown on both sheets of a join
// Inside the printable area, kept from the template: a band at the foot of
// every sheet for its label and the scale across, and one at its right for
// the scale along and the arrow of travel.
constexpr double kFooterMm = 10;
constexpr double kSideBandMm = 7;
// The least paper on which the labels and scales fit beside some template.
constexpr double kLeastPaperMm = 150;

// The book's geometry places the tracks, their holes' width, the right-hand
// margin line and the columns' lengths; the settings give the paper.
platform::pdf::Document BuildPdfTemplate(const PdfTemplateInput& input, const BookGeometry& book,
                                         const PdfSettings& settings, PdfPlan* plan = nullptr);

}  // namespace printing
