// SPDX-License-Identifier: GPL-2.0-or-later
// The book of the organ in force: geometry, the editor's cut SVG, the repair.
#include "printing/book_in_force.h"

#include <algorithm>
#include <cmath>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "files/save_bytes.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "printing/book_check.h"
#include "printing/book_drawing.h"
#include "printing/book_music.h"
#include "printing/pdf_template.h"

namespace printing {

namespace {

int UsedKeys() {
  return std::min(config::gDerived.UsedNotes + config::gDerived.UsedControls,
                  config::kColumnPositions);
}

}  // namespace

BookUnits BookUnitsInForce() {
  printing::PdfSettings settings;
  std::string ignored;
  printing::PdfSettingsFromOptions(platform::GetOptions(), settings, ignored);
  BookUnits units;
  units.UnitAcrossMm = settings.unitAcrossMm;
  units.UnitAlongMm = settings.unitAlongMm;
  units.SheetLengthMm = std::max(settings.paperWidthMm, settings.paperHeightMm);
  units.TickMs = platform::GetOptions().organTickMs;
  return units;
}

BookGeometry BookGeometryInForce() {
  return ResolveBookGeometry(config::gProfile.Book, config::gConfig, UsedKeys(),
                             BookUnitsInForce());
}

int GapColumnsInForce(int clockTicks) {
  const BookGeometry g = BookGeometryInForce();
  const double column = ColumnLengthOf(g, clockTicks);
  if (!(column > 0)) return 1;
  // A gap of exactly the figure holds, as the check takes it.
  const double columns = std::ceil(g.MinGap.Value / column - 1e-9);
  return static_cast<int>(std::clamp(columns, 1.0, double{kBookBarColumns}));
}

std::vector<std::string> BookGeometryInForceLines() {
  return BookGeometryLines(BookGeometryInForce());
}

bool WriteCutFile(const platform::cut::Drawing& drawing, platform::cut::Format format,
                  const std::string& name, size_t& size, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!platform::cut::MakeCutFile(drawing, format, bytes, error)) {
    error = name + ": " + error;
    return false;
  }
  size = bytes.size();
  return files::SaveBytes(name, bytes, error);
}

CutInput CutInputInForce(const std::string& titleUtf8, const BookGeometry& g) {
  CutInput input;
  input.title = titleUtf8;
  input.trackNames = TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks);
  input.trackKinds = TrackKinds(config::gConfig, config::gDerived, config::gProfile, g.Tracks);
  input.kerfMm = config::gProfile.Book.Kerf.Value;
  return input;
}

std::string KerfLine(const config::BookProfile& book) {
  return "kerf = " + Millimetres(book.Kerf.Value) + " mm  (" +
         (book.Kerf.Given ? std::string(config::kProfileFileName) + " line " +
                                 std::to_string(book.Kerf.Line)
                           : std::string("default")) +
         ")";
}

std::vector<std::string> CutProblems(const BookGeometry& g) {
  std::vector<std::string> problems = BookGeometryProblems(g);
  if (std::string kerf = KerfProblem(g, config::gProfile.Book.Kerf.Value); !kerf.empty())
    problems.push_back(kerf);
  return problems;
}

bool WriteCutSvg(int first, int last, const std::string& title, const std::string& name,
                 std::string& error) {
  const BookGeometry g = BookGeometryInForce();
  if (g.Tracks < 1) {
    error = "the organ has no keyplate holes, so its book has no tracks";
    return false;
  }
  if (const std::vector<std::string> problems = CutProblems(g); !problems.empty()) {
    error = "the book: " + problems.front();
    return false;
  }
  const BookMusic music = StoredMusic(first, last);
  size_t size = 0;
  return WriteCutFile(BuildCutDrawing(g, music, CutInputInForce(platform::Utf8Of(title), g)),
                      platform::cut::Format::Svg, name, size, error);
}

RepairSummary RepairBars(uint8_t* bars, int barCount, const uint8_t* clockTicks) {
  RepairSummary summary;
  const BookGeometry g = BookGeometryInForce();
  const BookMusic music = MusicOfBars(bars, barCount, clockTicks, 1);
  const RepairPlan plan = PlanRepair(g, music);
  for (const Cell& cell : plan.Clear) ClearTrackCell(bars, cell.Column, cell.Track);
  const std::vector<std::string> names =
      TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks);
  for (const Finding& f : plan.Unmended)
    summary.Unmended.push_back(FindingText(f, g, music, names) +
                               ": the hole before it cannot be shortened and keep the least "
                               "hole length of " +
                               Millimetres(g.MinHole.Value) + " mm");
  summary.Mended = plan.Mended;
  summary.ColumnsCleared = static_cast<int>(plan.Clear.size());
  return summary;
}

}  // namespace printing
