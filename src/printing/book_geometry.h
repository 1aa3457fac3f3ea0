// SPDX-License-Identifier: GPL-2.0-or-later
// The geometry of a card book (or roll) in millimetres: where the tracks lie
// across it, how long a column is along it, and the figures the card needs
// (least hole, least gap, longest slot, bridge, page). Each figure comes from
// the [book] section of TUNEWERK.INI, else from the configuration's printer
// figures, else from a default; each says where it came from. Track t lies at
// first-track + (t - 1) x track-pitch exactly, for the cut files and the
// full-size PDF alike.
#pragma once
#include <string>
#include <vector>

#include "config/organ_config.h"
#include "config/organ_profile.h"

namespace printing {

// The defaults for what neither the profile nor the configuration gives.
constexpr double kDefaultMinHoleMm = 2;
constexpr double kDefaultMinGapMm = 2;
constexpr double kDefaultMaxSlotMm = 60;
constexpr double kDefaultBridgeMm = 2;
constexpr double kHoleWidthOfPitch = 2.0 / 3;  // holes side by side stay apart

struct Figure {
  double Value = 0;
  std::string From;    // "TUNEWERK.INI line 12", "default", "from TUNEWERK.CON ..."
  bool Given = false;  // by the profile
};

// What the configuration's figures are read with: the printer units of the
// template, the paper sheet's length and the organ's clock tick.
struct BookUnits {
  double UnitAcrossMm = 25.4 / 60;
  double UnitAlongMm = 25.4 / 216;
  double SheetLengthMm = 297;
  int TickMs = 10;
};

struct BookGeometry {
  Figure Width;         // across the book
  Figure FirstTrack;    // reference edge to the middle of track 1
  Figure TrackPitch;    // middle of one track to the next
  Figure HoleWidth;     // a hole across
  Figure ColumnLength;  // one column along (at the bar's clock ticks when Speed is given)
  Figure Speed;         // mm/s; 0 when the column length is fixed
  Figure TickMs;        // with Speed
  Figure MinHole, MinGap, MaxSlot, Bridge, PageLength;
  config::HoleShape Shape = config::HoleShape::Rectangle;
  std::string ShapeFrom = "default";
  config::MusicStart Start = config::MusicStart::Left;
  std::string StartFrom = "default";
  int Tracks = 0;              // tracks across: the used keys the keyplate holds
  std::vector<double> TrackY;  // track t (1 to Tracks) at TrackY[t] from the reference edge
};

// The geometry in force for an organ of usedKeys keys.
BookGeometry ResolveBookGeometry(const config::BookProfile& profile,
                                 const config::OrganConfig& config, int usedKeys,
                                 const BookUnits& units);

// The length of a column of a bar of clockTicks along the book.
double ColumnLengthOf(const BookGeometry& geometry, int clockTicks);

// The geometry as lines of text, every figure with where it came from, for
// --info TUNEWERK.INI and --check.
std::vector<std::string> BookGeometryLines(const BookGeometry& geometry);

// What of the figures cannot make a book: holes that reach past its edges,
// holes of neighbouring tracks that touch. Empty when all is well.
std::vector<std::string> BookGeometryProblems(const BookGeometry& geometry);

// "12.5" (at most 3 decimals, no trailing zeros).
std::string Millimetres(double value);

}  // namespace printing
