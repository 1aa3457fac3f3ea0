// SPDX-License-Identifier: GPL-2.0-or-later
// The routing of the other organ's column positions onto this organ's, and
// the rewriting of a whole music file through it. Pure computations: the
// routing list screen, main menu O and --import use them alike.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/midi_settings.h"
#include "transfer/column_layout.h"

namespace transfer {

using RoutingTable = std::array<uint8_t, midi::kRoutingEntries>;

constexpr int kColumnsPerBar = 48;

// Every entry 0, then each of the other organ's column positions whose
// key-frame position this organ uses routed to this organ's column position
// of it (stored + 1). A note inside the other organ's span that it lacks
// itself is routed too; everything else stays 0.
void AutoFillRouting(const KeyMap& otherMap, const KeyMap& myMap, RoutingTable& table);

struct ImportedMusic {
  std::vector<uint8_t> Bytes;  // the new music file: the header as it was, then the columns
  size_t Columns = 0;          // whole columns converted
  bool DroppedPartialColumn = false;
};

// Rewrites a music file of the other organ: the 385-byte header unchanged,
// then every whole column of the other organ's column bytes as one of
// myColumnBytes, each set position going where the table says (positions
// routed to one place combine with OR; entry 0, or a place past this organ's
// column, drops it). A last column cut short is dropped. False, nothing
// made, when the file is shorter than its header.
bool ConvertOtherColumns(const uint8_t* file, size_t size, const KeyMap& otherMap,
                         const RoutingTable& table, int myColumnBytes, ImportedMusic& out);

// "5 bars", "5 bars 3 columns", "1 bar": the length of the converted music.
std::string BarsText(size_t columns);

}  // namespace transfer
