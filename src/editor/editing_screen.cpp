// SPDX-License-Identifier: GPL-2.0-or-later
// The editing screen of one bar: top strip, column and beat lines, the staff
// with its shadow staves, the brown control rows, the step names, and the
// glyphs of the work bar's set bits, at 640 x 480.
#include "editor/editing_screen.h"

#include <algorithm>
#include <string>

#include "config/derived.h"
#include "config/organ_config.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/key_names.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace editor {

using namespace tune;

Glyphs gGlyphs;

void ResetEditingScreen() {
  gGlyphs = Glyphs{};
}

namespace {

constexpr int kRightEdge = 639;

// The name of each letter step ("FEDCBAG") in each key; "s" sharp, "f" flat.
constexpr std::string_view kStaffNames[10][7] = {
    {"F", "E", "D", "C", "B", "A", "G"},     {"F", "E", "D", "C", "Bf", "A", "G"},
    {"F", "Ef", "D", "C", "Bf", "A", "G"},   {"F", "Ef", "D", "C", "Bf", "Af", "G"},
    {"F", "Ef", "Df", "C", "Bf", "Af", "G"}, {"Fs", "E", "D", "C", "B", "A", "G"},
    {"Fs", "E", "D", "Cs", "B", "A", "Gs"},  {"Fs", "E", "Ds", "Cs", "B", "A", "Gs"},
    {"Fs", "E", "D", "Cs", "B", "A", "G"},   {"F", "Ef", "Df", "C", "Bf", "Af", "Gf"},
};

// Columns a beat takes, by bar divisions 1 to 3 (3, 2 and 4 beats).
int ColumnsPerBeat(int barDivisions) {
  switch (barDivisions) {
    case 2:
      return 24;
    case 3:
      return 12;
    default:
      return 16;
  }
}

// Draws one image of MakeGlyphs at (20, 10) to (32, 14) and takes it off the screen.
platform::Image CaptureGlyph() {
  platform::Image image = platform::GetImage(20, 10, 32, 14);
  screen::WriteAt("     ", 0, 0, 0);
  return image;
}

// The staff lines: line c is drawn at y, and the next one 2h lower.
struct StaffLines {
  int c = 0;
  int last = 0;  // L: lines below it belong to the staff
  int y = 0;
  int h = 0;

  void Draw(int x0) {
    platform::Line(x0, y, kRightEdge, y);
    ++c;
    y += 2 * h;
  }
  // A run in one colour up to line `upTo`, never past the staff.
  void Run(int colour, int upTo, int x0 = 16) {
    platform::SetColor(colour);
    while (c < last && c < upTo) Draw(x0);
  }
  // One line; the mark line of a shadow stave is drawn past the staff as well.
  void One(int colour, bool evenPastStaff, int x0 = 16) {
    platform::SetColor(colour);
    if (c < last || evenPastStaff) Draw(x0);
  }
};

void DrawStaffLines() {
  const config::DerivedConfig& d = config::gDerived;
  StaffLines lines;
  lines.h = d.StepHeight;
  lines.c = d.StaffOffset / 2;
  lines.last = d.StaffOffset / 2 + d.StaffStepCount / 2;
  lines.y = 26 - (d.StaffOffset % 2) * lines.h;
  // Lines 7 to 11 the treble staff, 12 the ledger line between, 13 to 17 the bass.
  lines.Run(1, 7);
  lines.Run(7, 12);
  lines.One(9, false);
  lines.Run(7, 18);
  switch (config::gConfig.ShadowStaves) {
    case '1':
      lines.Run(1, 21);
      lines.Run(7, 26);
      lines.One(1, true);
      lines.Run(7, 32);
      break;
    case '2':
      lines.Run(1, 21);
      lines.y += lines.h;  // every later line lies one step lower
      lines.Run(1, 24);
      lines.Run(7, 29, 26);
      lines.One(1, true, 26);
      lines.Run(7, 35, 26);
      break;
    case '3':
      lines.Run(1, 28);
      lines.Run(7, 33);
      lines.One(1, true);
      lines.Run(7, 39);
      break;
    default:
      break;
  }
  lines.Run(1, 1 << 30);
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? " " + text : text;
}

}  // namespace

int StepHeight() {
  return config::gDerived.StepHeight;
}

int GridBottom() {
  const config::DerivedConfig& d = config::gDerived;
  return StepY(d.StaffStepCount + d.UsedControls);
}

int TuneKeyIndex() {
  return std::clamp<int>(gTuneHeader.KeyIndex, 0, 9);
}
int TuneBarDivisions() {
  return std::clamp<int>(gTuneHeader.BarDivisions, 1, 3);
}

void MakeGlyphs() {
  platform::SetColor(14);
  platform::SetFillColor(14);
  platform::FillEllipse(26, 12, 4, 2);
  gGlyphs.Cursor = CaptureGlyph();

  platform::SetColor(15);
  platform::Rectangle(22, 14, 30, 10);
  gGlyphs.Natural = CaptureGlyph();

  platform::SetColor(11);
  platform::SetFillColor(11);
  platform::FillPoly({{22, 10}, {30, 10}, {26, 14}});
  gGlyphs.Flat = CaptureGlyph();

  platform::SetColor(13);
  platform::SetFillColor(13);
  platform::FillPoly({{22, 14}, {30, 14}, {26, 10}});
  gGlyphs.Sharp = CaptureGlyph();

  gGlyphs.Made = true;
  platform::SetColor(15);
}

void DrawEditingScreen() {
  const config::DerivedConfig& d = config::gDerived;
  const int h = d.StepHeight;
  const int bottom = GridBottom();
  const int key = TuneKeyIndex();

  platform::ClearDevice();

  std::string bar = std::to_string(gCurrentBar);
  screen::WriteAt("Bar" + std::string(bar.size() < 3 ? 3 - bar.size() : 0, ' ') + bar, 62, 0, 13);
  screen::WriteAt("2 3 4 5 6 7 8 9 0 1 2 3 4 5 6", 4, 0, 14);
  screen::WriteAt("1\x11\x11\x11\x11PAN\x10\x10\x10\x10M", 36, 0, 5);
  screen::WriteAt("K", 53, 0, 2);
  screen::WriteAt("S", 55, 0, 13);
  screen::WriteAt("N", 57, 0, 15);
  screen::WriteAt("F", 59, 0, 11);

  platform::SetColor(2);
  for (int k = 0; k <= kBarColumns; ++k) {
    const int x = kGridLeft + kColumnWidth * k;
    platform::Line(x, 16, x, bottom);
  }
  const int perBeat = ColumnsPerBeat(TuneBarDivisions());
  platform::SetColor(13);
  for (int m = 0; m <= kBarColumns / perBeat; ++m) {
    const int x = kGridLeft + kColumnWidth * perBeat * m;
    platform::Line(x, 16, x, bottom);
  }

  DrawStaffLines();

  platform::SetColor(6);
  for (int i = 1; i <= d.UsedControls; ++i) {
    const int y = StepY(d.StaffStepCount + i);
    const int x0 = 16 * (i % 2);
    platform::OutTextXY(x0, y - 3, TwoDigits(i));
    platform::Line(x0 + 16, y, kRightEdge, y);
  }

  // The names alternate between x = 1 and x = 18, so that neighbours do not touch.
  platform::SetColor(2);
  const int e = d.StaffOffset % 2 == 0 ? 1 : 0;
  for (int i = 0; i < d.StaffStepCount; ++i) {
    const int x = 17 * ((i % 2) ^ e) + 1;
    platform::OutTextXY(x, 23 + h * (i - 1), kStaffNames[key][(d.TopLetterIndex + i) % 7]);
  }

  platform::SetColor(15);
  screen::WriteAt("Key " + std::string(kKeyNames[key]), 70, 0, 14);

  // The pointer reaches columns 0 to 47 but not the legend column.
  screen::MouseSetYRange(0, bottom + h - 5);
  screen::MouseSetXRange(kGridLeft, platform::GetMaxX() - 32);
}

void DrawNotes() {
  const config::DerivedConfig& d = config::gDerived;
  const int key = TuneKeyIndex();
  const auto& notation = key >= 5 && key <= 8 ? d.SharpNotation : d.FlatNotation;
  const int bits = 8 * d.ColumnBytes;
  for (int c = 0; c < kWorkBarColumns; ++c) {
    // The legend column shows every position of the organ: the used-position mask.
    const uint8_t* column = c == kLegendColumn ? d.UsedPositionMask.data() : gWorkBar[c].data();
    for (int p = 0; p < bits; ++p) {
      if (!((column[p / 8] >> (p % 8)) & 1)) continue;
      const config::Notation& n = notation[p];
      const platform::Image* image = n.Glyph == 1   ? &gGlyphs.Sharp
                                     : n.Glyph == 2 ? &gGlyphs.Natural
                                     : n.Glyph == 3 ? &gGlyphs.Flat
                                                    : nullptr;
      if (!image) continue;  // a spare bit past the organ's positions has no place
      int x = kGridLeft + kColumnWidth * c;
      if (c == kLegendColumn && n.Glyph == 2) x = kLegendNaturalX;
      platform::PutImage(x, 24 + d.StepHeight * (n.Step - 1), *image, platform::PutMode::Or);
    }
  }
}

void RedrawEditingScreen() {
  DrawEditingScreen();
  DrawNotes();
}

}  // namespace editor
