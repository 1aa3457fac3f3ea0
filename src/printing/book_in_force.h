// SPDX-License-Identifier: GPL-2.0-or-later
// The book of the working folder's organ: its geometry at the command line's
// units with the profile's [book], the cut SVG that the editor's Alt+L
// writes, and the repair that --repair and --convert --repair make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cut/cut_writer.h"
#include "printing/book_drawing.h"
#include "printing/book_geometry.h"

namespace printing {

// The units the configuration's figures are read with, from the command
// line's options (printer units, paper, the organ's clock tick).
BookUnits BookUnitsInForce();
// The geometry in force for the organ of gConfig and gDerived with the
// book of config::gProfile, at the units of the command line's options.
BookGeometry BookGeometryInForce();
// The columns, at least 1, that the book's least gap between two holes of
// one track takes in a bar of these clock ticks.
int GapColumnsInForce(int clockTicks);
// BookGeometryInForce as text lines, every figure with where it came from.
std::vector<std::string> BookGeometryInForceLines();

// What the cut drawing takes beside the book: the title (UTF-8), the
// tracks' names and kinds, and the kerf of the profile.
CutInput CutInputInForce(const std::string& titleUtf8, const BookGeometry& geometry);
// "kerf = 0.2 mm  (TUNEWERK.INI line 9)", as the geometry's lines are.
std::string KerfLine(const config::BookProfile& book);

// What makes the book in force no book that can be cut: its figures' problems
// and a kerf that leaves no hole. Empty when it can be cut.
std::vector<std::string> CutProblems(const BookGeometry& geometry);

// The SVG cut file of bars first to last of the bar store, written to the
// working folder's file name (through the safe save). False with a message.
bool WriteCutSvg(int first, int last, const std::string& title, const std::string& name,
                 std::string& error);

// A cut file of the drawing written to the working folder's file name through
// the safe save; its size in size. False with a message.
bool WriteCutFile(const platform::cut::Drawing& drawing, platform::cut::Format format,
                  const std::string& name, size_t& size, std::string& error);

struct RepairSummary {
  int Mended = 0;                     // gaps
  int ColumnsCleared = 0;             // columns of holes left out
  std::vector<std::string> Unmended;  // what could not be mended, each named
};

// Mends the gaps of barCount bars laid out as a music file holds them, in
// place, for the organ in force and its book.
RepairSummary RepairBars(uint8_t* bars, int barCount, const uint8_t* clockTicks);

}  // namespace printing
