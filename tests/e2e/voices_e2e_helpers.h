// SPDX-License-Identifier: GPL-2.0-or-later
// A small organ of its own for the tests of MIDI out and the render: twelve
// notes from key-frame position 39 (column position 2 is position 41,
// middle C, MIDI 60) and three controls at column positions 12 to 14, so
// B = N = 2; and music files for it.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "e2e_helpers.h"

namespace voicese2e {

constexpr int kB = 2;
constexpr int kUsedKeyMapOffset = 21;

inline std::string SmallOrganConfig() {
  std::string con = testsupport::DemoConfig();
  for (int i = 0; i < 24; ++i) con[kUsedKeyMapOffset + i] = 0;
  auto use = [&](int p) { con[kUsedKeyMapOffset + p / 8] |= static_cast<char>(1 << (p % 8)); };
  for (int p = 39; p <= 50; ++p) use(p);
  for (int p : {144, 145, 146}) use(p);
  return con;
}

inline void WithSmallOrgan(const testsupport::TempFolder& folder) {
  folder.Write("TUNEWERK.CON", SmallOrganConfig());
}

// One bar: column c holds the column positions columns[c] (the rest silent).
inline std::string Bar(const std::vector<std::vector<int>>& columns) {
  std::string bar(48 * kB, '\0');
  for (size_t c = 0; c < columns.size() && c < 48; ++c)
    for (int p : columns[c]) bar[c * kB + p / 8] |= static_cast<char>(1 << (p % 8));
  return bar;
}

// A music file: title, every bar's ticks, the bars.
inline std::string Music(const std::vector<std::string>& bars, int ticks) {
  std::string h(385, '\0');
  h[0] = 4;
  h.replace(1, 4, "Test");
  for (int i = 0; i < 320; ++i) h[62 + i] = static_cast<char>(ticks);
  h[382] = 1;
  for (const auto& bar : bars) h += bar;
  return h;
}

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace voicese2e
