// SPDX-License-Identifier: GPL-2.0-or-later
// Punching templates: the questions of Alt+L, the printer stream column by
// column, and the full-scale PDF beside it.
#include "printing/template_print.h"

#include <algorithm>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "files/file_names.h"
#include "organ/column_port.h"
#include "platform/dos_files.h"
#include "platform/pdf/pdf_writer.h"
#include "platform/platform.h"
#include "printing/book_check.h"
#include "printing/book_drawing.h"
#include "printing/book_in_force.h"
#include "printing/book_music.h"
#include "printing/template_lines.h"
#include "screen/bottom_line.h"
#include "screen/fields.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace printing {

int16_t gBarsToPrint = 1;

void ResetTemplatePrint() {
  gBarsToPrint = 1;
}

namespace {

int UsedKeys() {
  const config::DerivedConfig& d = config::gDerived;
  return std::min(d.UsedNotes + d.UsedControls, config::kColumnPositions);
}

std::string CutLineOf(const organ::ColumnBytes& column) {
  const organ::PackedColumn packed = organ::PackColumn(column);
  return CutLine(TemplateLine(packed.Packed, config::gDerived.ColumnBytes, UsedKeys(),
                              config::gConfig.KeyPositions),
                 config::gConfig.KeyplateHoles);
}

// Sends one cut line. A failed positioning sequence ends the line there; its
// code is dropped, and a printer that still fails meets the next line's mark.
bool SendLine(TemplatePrinter& printer, const std::string& cut, int& code) {
  if (PrinterSend(printer, std::string_view(&kMarginMark, 1)) != 0) {
    code = TakePrinterCode(printer);
    return false;
  }
  const config::OrganConfig& c = config::gConfig;
  const int len = static_cast<int>(cut.size());
  for (int i = 1; i <= len; ++i) {
    const std::string position =
        kEscape + FillHorizontalSequence(c.HorizontalSpacingSeq, PositionValue(i, len, c));
    if (PrinterSend(printer, position) != 0) {
      TakePrinterCode(printer);
      break;
    }
    PrinterSend(printer, std::string_view(&cut[i - 1], 1));
  }
  PrinterSend(printer, "\r\n");
  return true;
}

std::string TuneFileBase() {
  return files::IsTypedBaseName(tune::gTuneName) ? files::TypedBaseName(tune::gTuneName)
                                                 : std::string("TEMPLATE");
}

// The working folder's file of that name as the folder spells it, or the name.
std::string FileNameBeside(const std::string& base, const char* extension) {
  const std::string name = base + extension;
  const std::vector<std::string> found = platform::FindFiles(name);
  return found.empty() ? name : found.front();
}

}  // namespace

bool WriteTemplatePdf(int first, int last, const PdfSettings& settings, const std::string& path,
                      std::string& error) {
  // The book of the organ in force: its tracks, folds and checks, as the
  // cut files have them.
  const printing::BookGeometry geometry = printing::BookGeometryInForce();
  PdfTemplateInput input;
  input.music = printing::StoredMusic(first, last);
  input.title = tune::gTuneHeader.Title.empty() ? tune::gTuneName : tune::gTuneHeader.Title;
  input.organName = config::gConfig.ConfigName;
  input.spacingFactor = config::gConfig.RollSpacingFactor;
  const printing::BookMusic& music = input.music;
  input.trackNames =
      printing::TrackNames(config::gConfig, config::gDerived, config::gProfile, geometry.Tracks);
  input.folds = printing::FoldsAlong(geometry, printing::LayOut(geometry, music));
  for (const printing::Finding& f : printing::CheckBook(geometry, music)) {
    if (f.Kind == printing::FindingKind::FoldCross) {
      input.foldCrossings.push_back({f.Track, input.folds[f.Fold - 1]});
      continue;
    }
    if (f.Kind != printing::FindingKind::ShortGap) continue;
    int end = f.Column;
    while (end < music.Columns() && !music.On(end, f.Track)) ++end;
    input.shortGaps.push_back({f.Track, f.Column, end});
  }
  const platform::pdf::Document doc = BuildPdfTemplate(input, geometry, settings);
  return platform::pdf::WritePdf(doc, path, error);
}

PrintEnd SendTemplate(TemplatePrinter& printer, int bars, bool withScreen, int& code,
                      ScreenRedraw redrawScreen) {
  auto redraw = [redrawScreen] {
    if (redrawScreen != nullptr) redrawScreen();
  };
  const config::OrganConfig& c = config::gConfig;
  code = 0;
  if (const std::string init = InitBytes(c); !init.empty()) PrinterSend(printer, init);
  PrinterSend(printer, VerticalBytes(c));
  if ((code = TakePrinterCode(printer)) != 0) return PrintEnd::kSettingsError;

  tune::StoreWorkBar(tune::gCurrentBar);
  const int capacity = tune::gBarStore.BarCapacity;
  const int last = std::min(tune::gCurrentBar + bars - 1, capacity);
  for (;;) {
    for (int col = 0; col < tune::kBarColumns; ++col) {
      const std::string cut = CutLineOf(tune::gWorkBar[col]);
      if (withScreen && screen::KeyPressed()) {
        redraw();
        return PrintEnd::kKeyPressed;
      }
      if (!SendLine(printer, cut, code)) return PrintEnd::kLineError;
    }
    const int printed = tune::gCurrentBar;
    if (tune::gCurrentBar < capacity) {
      ++tune::gCurrentBar;
      tune::LoadWorkBar(tune::gCurrentBar);
    }
    if (withScreen) redraw();
    if (printed >= last) break;
  }
  // With no next line to meet it, a failure of the last line is told here.
  if ((code = TakePrinterCode(printer)) != 0) return PrintEnd::kLineError;
  return PrintEnd::kDone;
}

void PrintTemplate(ScreenRedraw redrawScreen) {
  screen::DrawBox(7, 13, 52, 19, 2);
  screen::WriteAt("SPACING FACTOR ALONG LENGTH OF PAPER ROLL", 9, 14, 2);
  screen::WriteAt("This controls speed at which music plays.", 9, 15, 2);
  screen::WriteAt("Edit then Enter", 12, 16, 2);
  screen::EditNumber(config::gConfig.RollSpacingFactor, 40, 16, 0, 1, 255);
  screen::WriteAt("How many bars, starting from current bar?", 9, 17, 2);
  const int16_t capacity = tune::gBarStore.BarCapacity;
  screen::EditNumber(gBarsToPrint, 40, 18, 0, 1, capacity);

  // The full-scale copy is made from the bar store, which gets the edits of
  // the work bar first.
  const int first = tune::gCurrentBar;
  const int last = std::min(first + gBarsToPrint - 1, static_cast<int>(capacity));
  tune::StoreWorkBar(first);
  const std::string base = TuneFileBase();
  std::string pdfNote;
  PdfSettings settings;
  std::string error;
  const std::string pdfName = FileNameBeside(base, ".pdf");
  screen::ShowBottomLine("Writing " + pdfName + " ...");
  if (PdfSettingsFromOptions(platform::GetOptions(), settings, error) &&
      WriteTemplatePdf(first, last, settings, platform::WorkingFolder() + "/" + pdfName, error)) {
    pdfNote = ", full size " + pdfName;
    if (platform::GetOptions().printPdf &&
        !platform::pdf::PrintPdf(platform::WorkingFolder() + "/" + pdfName, error))
      pdfNote += " (not printed: " + error + ")";
  } else {
    pdfNote = "; no PDF: " + error;
  }
  // The cut file for a laser or CNC cutter, of the same bars.
  const std::string svgName = FileNameBeside(base, ".svg");
  const std::string title =
      tune::gTuneHeader.Title.empty() ? tune::gTuneName : tune::gTuneHeader.Title;
  if (printing::WriteCutSvg(first, last, title, svgName, error))
    pdfNote += ", " + svgName;
  else
    pdfNote += "; no SVG: " + error;

  TemplatePrinter printer;
  OpenTemplatePrinter(printer, base);
  int code = 0;
  const PrintEnd end = SendTemplate(printer, gBarsToPrint, true, code, redrawScreen);
  const int closeCode = CloseTemplatePrinter(printer);
  if (end == PrintEnd::kLineError) {
    // The message stands over the screen as it is; the editor redraws later.
    platform::SetIoCode(code);
    screen::CheckIo();
    return;
  }
  if (end == PrintEnd::kSettingsError || closeCode != 0) {
    platform::SetIoCode(end == PrintEnd::kSettingsError ? code : closeCode);
    screen::CheckIo();
    if (redrawScreen != nullptr) redrawScreen();
  }
  std::string where =
      printer.toFile ? "Template in " + printer.fileName : std::string("Sent to the printer");
  if (end == PrintEnd::kSettingsError || closeCode != 0) where = "Nothing printed";
  if (end == PrintEnd::kKeyPressed) where = "Stopped by key. " + where;
  screen::ShowBottomLine(where + pdfNote);
}

}  // namespace printing
