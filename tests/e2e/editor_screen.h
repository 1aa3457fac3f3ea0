// SPDX-License-Identifier: GPL-2.0-or-later
// What the end-to-end tests of the editor share: where to point on the demo
// organ's editing screen, the glyph a screenshot shows in a cell, and music
// files of the demo organ built field by field.
#pragma once
#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_helpers.h"

namespace testsupport {

// The demo organ: 37 notes from C6 (place 0) down to C3 (place 36), then 4
// controls; 6 column bytes; 22 staff steps and a step height of 10 pixels.
constexpr int kDemoColumnBytes = 6;
constexpr int kDemoBarBytes = 48 * kDemoColumnBytes;
constexpr int kDemoStaffSteps = 22;
constexpr int kDemoStepHeight = 10;
constexpr int kDemoNotes = 37;

// Staff steps of the demo organ's natural notes, from its top C.
enum DemoStep {
  kC6 = 0,
  kB5,
  kA5,
  kG5,
  kF5,
  kE5,
  kD5,
  kC5,
  kB4,
  kA4,
  kG4,
  kF4,
  kE4,
  kD4,
  kC4,
  kB3,
  kA3,
  kG3,
  kF3,
  kE3,
  kD3,
  kC3,
};
// The row of control 1 to 4 (the row after the staff is the empty gap row).
constexpr int ControlStep(int control) {
  return kDemoStaffSteps + control;
}
// The place in a column of a MIDI note, and of control 1 to 4.
constexpr int NotePlace(int midiNote) {
  return 84 - midiNote;
}
constexpr int ControlPlace(int control) {
  return kDemoNotes + control - 1;
}

// Pointer positions: the middle of a grid cell as the editor snaps it, and the
// top strip (a neutral spot, a note-length digit, the navigation).
inline int CellX(int column) {
  return 36 + 12 * column + 6;
}
inline int CellY(int step) {
  return kDemoStepHeight * (step + 2) + kDemoStepHeight / 2;
}
inline std::string ClickCell(int column, int step, const std::string& buttons = "left") {
  return "click " + std::to_string(CellX(column)) + " " + std::to_string(CellY(step)) + " " +
         buttons;
}
inline std::string ClickStrip(int x) {
  return "click " + std::to_string(x) + " 8 left";
}
// The digit that makes a click cover `columns` columns (2 to 16).
inline std::string ChooseNoteLength(int columns) {
  return ClickStrip(16 * columns + 3);
}
// Where nothing on the strip acts: the pointer waits there for a picture.
inline std::string PointAway() {
  return "move 560 8";
}

// A screenshot as colour numbers 0 to 15 (-1 for a colour not of the 16).
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<int> colours;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return colours[static_cast<size_t>(y) * width + x];
  }
};

// Reads a PNG as the program writes it: 8-bit RGB, rows unfiltered, one zlib
// stream. An empty screenshot for anything else.
inline Screenshot ReadScreenshot(const std::filesystem::path& path) {
  static constexpr std::array<uint32_t, 16> kColours = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const std::string d = TempFolder::ReadPath(path);
  auto byte = [&](size_t at) { return at < d.size() ? static_cast<uint8_t>(d[at]) : 0u; };
  auto be32 = [&](size_t at) {
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
  };
  Screenshot shot;
  std::string raw;
  for (size_t at = 8; at + 8 <= d.size();) {
    const size_t length = be32(at);
    const std::string type = d.substr(at + 4, 4);
    if (type == "IHDR") {
      shot.width = static_cast<int>(be32(at + 8));
      shot.height = static_cast<int>(be32(at + 12));
    } else if (type == "IDAT") {
      raw += d.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const size_t stride = 1 + 3 * static_cast<size_t>(shot.width);
  if (shot.width <= 0 || shot.height <= 0 || shot.width > 4096 || shot.height > 4096) return {};
  std::string rows(stride * shot.height + 1, '\0');
  uLongf size = rows.size();
  if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                 reinterpret_cast<const Bytef*>(raw.data()), raw.size()) != Z_OK)
    return {};
  rows.resize(size);
  if (rows.size() != stride * shot.height) return {};
  shot.colours.resize(static_cast<size_t>(shot.width) * shot.height, -1);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const size_t at = y * stride + 1 + 3 * static_cast<size_t>(x);
      const uint32_t rgb = static_cast<uint8_t>(rows[at]) << 16 |
                           static_cast<uint8_t>(rows[at + 1]) << 8 |
                           static_cast<uint8_t>(rows[at + 2]);
      for (int c = 0; c < 16; ++c)
        if (kColours[c] == rgb) shot.colours[static_cast<size_t>(y) * shot.width + x] = c;
    }
  }
  return shot;
}

// The glyph in a cell: a white rectangle (natural note or control), a light
// magenta triangle pointing up (sharp), a light cyan one pointing down (flat).
// Read where no grid line passes: the glyph's top row and the row below it,
// halfway across the cell.
enum class Glyph { None, Natural, Sharp, Flat, Other };

inline Glyph GlyphAt(const Screenshot& shot, int column, int step) {
  const int x = 36 + 12 * column + 6;
  const int y = 24 + kDemoStepHeight * (step - 1);
  const int top = shot.At(x, y), below = shot.At(x, y + 1);
  if (top == 0 && below == 0) return Glyph::None;
  if (top == 15 && below == 0) return Glyph::Natural;
  if (top == 13 && below == 13) return Glyph::Sharp;
  if (top == 11 && below == 11) return Glyph::Flat;
  return Glyph::Other;
}

inline std::string GlyphName(Glyph g) {
  switch (g) {
    case Glyph::None:
      return "none";
    case Glyph::Natural:
      return "natural";
    case Glyph::Sharp:
      return "sharp";
    case Glyph::Flat:
      return "flat";
    default:
      return "other";
  }
}

// A music file of the demo organ, header field by field, then its bars.
struct DemoTune {
  std::string title = "No Name";
  std::string configName = "Demo 37-key organ";
  std::array<uint8_t, 320> ticks{};
  uint8_t divisions = 1;
  uint8_t allBarsTicks = 0;
  uint8_t key = 0;
  std::vector<std::string> bars;

  DemoTune() { ticks.fill(7); }

  void Set(int bar, int column, int place) {
    while (static_cast<int>(bars.size()) < bar) bars.emplace_back(kDemoBarBytes, '\0');
    char& b = bars[bar - 1][column * kDemoColumnBytes + place / 8];
    b = static_cast<char>(b | (1 << (place % 8)));
  }
  void Clear(int bar, int column, int place) {
    char& b = bars[bar - 1][column * kDemoColumnBytes + place / 8];
    b = static_cast<char>(b & ~(1 << (place % 8)));
  }
  void SetRun(int bar, int first, int last, int place) {
    for (int c = first; c <= last; ++c) Set(bar, c, place);
  }
  bool IsSet(int bar, int column, int place) const {
    return (bars[bar - 1][column * kDemoColumnBytes + place / 8] >> (place % 8)) & 1;
  }

  std::string Bytes() const {
    std::string file(385, '\0');
    file[0] = static_cast<char>(title.size());
    file.replace(1, title.size(), title);
    file[41] = static_cast<char>(configName.size());
    file.replace(42, configName.size(), configName);
    for (int i = 0; i < 320; ++i) file[62 + i] = static_cast<char>(ticks[i]);
    file[382] = static_cast<char>(divisions);
    file[383] = static_cast<char>(allBarsTicks);
    file[384] = static_cast<char>(key);
    for (const std::string& bar : bars) file += bar;
    return file;
  }
};

// Empty when two files are equal; otherwise where they first differ.
inline std::string FirstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto hex = [](const std::string& s, size_t i) {
    if (i >= s.size()) return std::string("end");
    static const char* digits = "0123456789ABCDEF";
    const auto b = static_cast<uint8_t>(s[i]);
    return std::string{digits[b >> 4], digits[b & 15]};
  };
  return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
         ", first difference at " + std::to_string(at) + ": " + hex(actual, at) + " for " +
         hex(expected, at);
}

// The information page's two keys, then the main menu's E.
inline std::vector<std::string> StartEditing() {
  return {"key x", "key x", "key E"};
}

// After a save: N declines the compressed file that is offered (the main menu
// would pass over the N), then Q ends the program.
inline std::vector<std::string> NoCompressedThenQuit() {
  return {"key N", "key Q"};
}

inline void Append(std::vector<std::string>& script, const std::vector<std::string>& lines) {
  script.insert(script.end(), lines.begin(), lines.end());
}

}  // namespace testsupport
