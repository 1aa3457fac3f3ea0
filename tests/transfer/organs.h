// SPDX-License-Identifier: GPL-2.0-or-later
// Organs and music files of another organ for the import tests (in-process
// and end to end, so it needs no header of the program).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using UsedKeyMap = std::array<uint8_t, 24>;  // bit p mod 8 of byte p div 8

inline void AddRun(std::vector<int>& positions, int from, int to) {
  for (int p = from; p <= to; ++p) positions.push_back(p);
}

inline UsedKeyMap MapOf(const std::vector<int>& positions) {
  UsedKeyMap map{};
  for (int p : positions) map[p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  return map;
}

inline UsedKeyMap MapOfRun(int from, int to, const std::vector<int>& more = {}) {
  std::vector<int> positions = more;
  AddRun(positions, from, to);
  return MapOf(positions);
}

inline UsedKeyMap Without(UsedKeyMap map, int position) {
  map[position / 8] &= static_cast<uint8_t>(~(1u << (position % 8)));
  return map;
}

// The front of a configuration file (or all 360 bytes) with the given map.
inline std::string ConfigFileOf(const UsedKeyMap& map, size_t size = 360) {
  std::string bytes(360, '\0');
  bytes[0] = 5;
  bytes.replace(1, 5, "Other");
  for (int i = 0; i < 24; ++i) bytes[21 + i] = static_cast<char>(map[i]);
  bytes[45] = '0';
  return bytes.substr(0, size);
}

// A tune header with a title, another organ's name, ticks 9 on bar 1 and 5
// on bar 320, and bytes after the texts that are not zero.
inline std::string OtherHeader() {
  std::string h(385, '\0');
  h[0] = 5;
  h.replace(1, 5, "Waltz");
  h[20] = 'x';  // past the title's length: kept as it was
  h[41] = 5;
  h.replace(42, 5, "Other");
  for (int i = 62; i < 382; ++i) h[i] = 7;
  h[62] = 9;
  h[381] = 5;
  h[382] = 1;
  h[383] = 6;
  h[384] = 2;
  return h;
}

// Columns of `columnBytes` bytes, each with the given positions set.
inline std::string ColumnsOf(const std::vector<std::vector<int>>& columns, int columnBytes) {
  std::string bytes;
  for (const auto& positions : columns) {
    std::string column(static_cast<size_t>(columnBytes), '\0');
    for (int p : positions) column[p / 8] = static_cast<char>(column[p / 8] | (1 << (p % 8)));
    bytes += column;
  }
  return bytes;
}

}  // namespace testsupport
