// The full-scale template as a drawing for a PDF: the same lines as the
// printer gets, holes across the paper at their printer positions and one
// column after the other along it, cut into sheets that join exactly.
#pragma once
#include <string>
#include <vector>

#include "config/organ_config.h"
#include "platform/pdf/pdf_document.h"
#include "platform/platform.h"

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

// What the template shows: the cut lines of its columns in order (as the
// printer gets them, right-hand mark last), the bar number of the first, and
// the texts of its head in the PC character set.
struct PdfTemplateInput {
  std::vector<std::string> lines;
  int firstBar = 1;
  std::string title;
  std::string organName;
  // For the punch-maker: the name of every track (index = character of the
  // line, 1-based; UTF-8; empty: the number alone), and the gaps of card
  // too short for the book, each from its first column (counted from the
  // first line) up to the next hole's.
  std::vector<std::string> trackNames;
  struct Gap {
    int track = 0, firstColumn = 0, endColumn = 0;
  };
  std::vector<Gap> shortGaps;
};

// Sizes on paper, in millimetres, from the configuration and the settings.
struct PdfGeometry {
  double holeX(int i) const { return (positions[i] + leftMargin) * unitAcross; }
  std::vector<int> positions;  // p(0) ... p(len) in printer units
  int leftMargin = 0;
  double unitAcross = 0;
  double rightMarkX = 0;    // where the right margin line runs
  double columnLength = 0;  // along the paper
  double holeWidth = 0;
};
PdfGeometry TemplateGeometry(int lineLength, const config::OrganConfig& config,
                             const PdfSettings& settings);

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

platform::pdf::Document BuildPdfTemplate(const PdfTemplateInput& input,
                                         const config::OrganConfig& config,
                                         const PdfSettings& settings, PdfPlan* plan = nullptr);

}  // namespace printing
