// SPDX-License-Identifier: GPL-2.0-or-later
// Punching templates for rolls and card books, from the editor's Alt+L: one
// printed line per column of music, a mark at the hole position of every key
// that sounds, and the same template at full scale as TUNE.pdf.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "printing/pdf_template.h"
#include "printing/template_printer.h"

namespace printing {

// Bars to print, kept from one Alt+L to the next for the run.
extern int16_t gBarsToPrint;
void ResetTemplatePrint();  // 1 bar, as at the start of a run

// The redraw of the screen a print stands over: the editor hands its own
// (the editing screen of the current bar), so that the print needs nothing of
// the editor. Without one the screen is left as the print leaves it.
using ScreenRedraw = void (*)();

// Asks for the spacing factor and the number of bars, then prints them from
// the current bar on. Called while the work bar holds the current bar; the
// current bar moves on past the printed bars, and the screen is redrawn with
// redrawScreen (not after an error on a line).
void PrintTemplate(ScreenRedraw redrawScreen = nullptr);

// How a print ended.
enum class PrintEnd { kDone, kSettingsError, kKeyPressed, kLineError };

// Sends the settings and then the lines of bars from the current bar on, as
// PrintTemplate does once its questions are answered. The work bar is stored
// into the current bar first; after each bar the next one is loaded. With the
// screen, a waiting key ends the print and every bar redraws the screen with
// redrawScreen. code is the printer's code after an error.
PrintEnd SendTemplate(TemplatePrinter& printer, int bars, bool withScreen, int& code,
                      ScreenRedraw redrawScreen = nullptr);

// The full-scale PDF of those bars, written to path. False with a message.
bool WriteTemplatePdf(int first, int last, const PdfSettings& settings, const std::string& path,
                      std::string& error);

}  // namespace printing
