// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing the other organ's configuration and the rewriting of its music:
// any configuration bytes are taken or refused with a cause, and any music
// file either is refused as shorter than its header or gives the header
// unchanged and one column of this organ for every whole column of the other.
//
// The input: one byte of choices, this organ's used key map (24 bytes), the
// other organ's configuration (46 bytes, or fewer when the input ends), a
// routing table (121 bytes) unless the choice is to fill it automatically,
// then the music file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/derived.h"
#include "transfer/column_layout.h"
#include "transfer/other_organ.h"
#include "transfer/routing.h"

namespace {

// A fresh view of the rest of the input.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t Take(size_t count, const uint8_t*& at) {
    count = std::min(count, size);
    at = data;
    data += count;
    size -= count;
    return count;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const uint8_t* at = nullptr;
  const bool autoFill = in.Take(1, at) == 1 && (at[0] & 1);

  transfer::KeyMap mine{};
  std::copy_n(at, in.Take(mine.size(), at), mine.begin());
  config::DerivedConfig derived;
  config::CountConfiguration(mine, derived);
  if (transfer::LayoutOf(mine).ColumnBytes != derived.ColumnBytes) std::abort();

  const size_t configBytes = in.Take(transfer::kOtherConfigBytes, at);
  transfer::KeyMap other{};
  const std::string why = transfer::DecodeOtherConfiguration(at, configBytes, other);
  if (!why.empty()) {
    if (other != transfer::KeyMap{}) std::abort();  // a refused file leaves the map
    return 0;
  }
  const transfer::ColumnLayout layout = transfer::LayoutOf(other);
  if (layout.TopUsedNote < 0 || layout.Positions > 120 || layout.ColumnBytes > 15) std::abort();

  transfer::RoutingTable table{};
  if (autoFill) {
    transfer::AutoFillRouting(other, mine, table);
    transfer::RoutingTable again = table;
    transfer::AutoFillRouting(other, mine, again);
    if (again != table) std::abort();
    for (int i = 0; i < midi::kRoutingEntries; ++i) {
      if (table[i] > 120 || (i >= layout.Positions && table[i] != 0)) std::abort();
    }
  } else {
    std::copy_n(at, in.Take(table.size(), at), table.begin());
  }

  transfer::ImportedMusic music;
  const bool converted =
      transfer::ConvertOtherColumns(in.data, in.size, other, table, derived.ColumnBytes, music);
  if (converted != (in.size >= 385)) std::abort();
  if (!converted) {
    if (!music.Bytes.empty()) std::abort();
    return 0;
  }
  const size_t columns = (in.size - 385) / static_cast<size_t>(layout.ColumnBytes);
  if (music.Columns != columns) std::abort();
  if (music.Bytes.size() != 385 + columns * derived.ColumnBytes) std::abort();
  if (std::memcmp(music.Bytes.data(), in.data, 385) != 0) std::abort();
  // Auto-filled routing reaches only positions this organ has.
  if (autoFill) {
    for (size_t c = 0; c < columns; ++c)
      for (int k = 0; k < derived.ColumnBytes; ++k)
        if (music.Bytes[385 + c * derived.ColumnBytes + k] & ~derived.UsedPositionMask[k])
          std::abort();
  }
  return 0;
}
