// SPDX-License-Identifier: GPL-2.0-or-later
// Auto-fill of the routing table and the conversion of the other organ's music.
#include "transfer/routing.h"

#include <algorithm>
#include <bit>
#include <string>

#include "tune/tune_header.h"

namespace transfer {

void AutoFillRouting(const KeyMap& otherMap, const KeyMap& myMap, RoutingTable& table) {
  table.fill(0);
  const ColumnLayout other = LayoutOf(otherMap);
  const ColumnLayout mine = LayoutOf(myMap);
  const int entries = std::min<int>(other.Positions, midi::kRoutingEntries);
  for (int i = 0; i < entries; ++i) {
    const int position = other.KeyFrameOf[i];
    if (!Uses(myMap, position)) continue;
    const int column = mine.ColumnOf[position];
    // An organ beyond 120 places has none for what lies past the column.
    if (column >= 0 && column < kMaxColumnPositions) table[i] = static_cast<uint8_t>(column + 1);
  }
}

bool ConvertOtherColumns(const uint8_t* file, size_t size, const KeyMap& otherMap,
                         const RoutingTable& table, int myColumnBytes, ImportedMusic& out) {
  out = ImportedMusic{};
  if (size < tune::kTuneHeaderSize) return false;
  const ColumnLayout other = LayoutOf(otherMap);
  const size_t inBytes = static_cast<size_t>(other.ColumnBytes);
  const size_t outBytes = static_cast<size_t>(std::clamp(myColumnBytes, 1, 15));
  const int positions = std::min({other.Positions, midi::kRoutingEntries, 8 * other.ColumnBytes});

  // Where each of the other organ's positions goes: a byte and a bit of the
  // new column, or nowhere.
  struct Place {
    int16_t byte = -1;
    uint8_t mask = 0;
  };
  std::array<Place, midi::kRoutingEntries> places{};
  for (int n = 0; n < positions; ++n) {
    const int v = table[n];
    if (v < 1 || v > kMaxColumnPositions || static_cast<size_t>(v - 1) >= 8 * outBytes) continue;
    places[n] = {static_cast<int16_t>((v - 1) / 8), static_cast<uint8_t>(1u << ((v - 1) % 8))};
  }

  const size_t body = size - tune::kTuneHeaderSize;
  out.Columns = body / inBytes;
  out.DroppedPartialColumn = body % inBytes != 0;
  out.Bytes.assign(file, file + tune::kTuneHeaderSize);
  out.Bytes.resize(tune::kTuneHeaderSize + out.Columns * outBytes, 0);
  const uint8_t* in = file + tune::kTuneHeaderSize;
  uint8_t* to = out.Bytes.data() + tune::kTuneHeaderSize;
  for (size_t c = 0; c < out.Columns; ++c, in += inBytes, to += outBytes) {
    for (size_t j = 0; j < inBytes; ++j) {
      for (unsigned bits = in[j]; bits != 0; bits &= bits - 1) {
        const int n = static_cast<int>(8 * j) + std::countr_zero(bits);
        // Bits past the other organ's last position are no place of its list.
        if (n < positions && places[n].byte >= 0) to[places[n].byte] |= places[n].mask;
      }
    }
  }
  return true;
}

std::string BarsText(size_t columns) {
  const size_t bars = columns / kColumnsPerBar;
  const size_t rest = columns % kColumnsPerBar;
  std::string text = std::to_string(bars);
  text.append(bars == 1 ? " bar" : " bars");
  if (rest > 0) {
    text.append(" ").append(std::to_string(rest));
    text.append(rest == 1 ? " column" : " columns");
  }
  return text;
}

}  // namespace transfer
