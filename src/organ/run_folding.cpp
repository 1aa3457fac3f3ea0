// SPDX-License-Identifier: GPL-2.0-or-later
// Folding runs of equal columns into column records.
#include "organ/run_folding.h"

#include <algorithm>
#include <cstring>

#include "config/derived.h"
#include "organ/column_port.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace organ {

int RunLimit(uint8_t ticks) {
  // Ticks of 0 (from a file made elsewhere) hold nothing: one column a record.
  if (ticks == 0) return 1;
  return 255 / ticks - 1;
}

std::vector<uint8_t> FoldRuns(int m) {
  std::vector<uint8_t> records;
  m = std::min<int>(m, tune::gBarStore.BarCapacity);
  if (m <= 0) return records;
  const int b = tune::gBarStore.BlockSize / tune::kBarColumns;
  const int n = config::gDerived.PortByteCount;
  const int columns = m * tune::kBarColumns;
  records.reserve(static_cast<size_t>(columns) * (n + 1));
  // Bars 1 to m lie one after the other in the store, column after column.
  const uint8_t* store = tune::StoredBar(1);
  int run = 1;
  for (int i = 0; i < columns; ++i) {
    const int bar = i / tune::kBarColumns + 1;
    const uint8_t ticks = tune::ClockTicks(bar);
    const uint8_t* current = store + static_cast<size_t>(i) * b;
    const bool last = i + 1 == columns;
    const bool writes = last || std::memcmp(current, current + b, static_cast<size_t>(b)) != 0 ||
                        run >= RunLimit(ticks) ||
                        tune::ClockTicks((i + 1) / tune::kBarColumns + 1) != ticks;
    if (!writes) {
      ++run;
      continue;
    }
    ColumnBytes column{};
    std::copy_n(current, b, column.begin());
    const PackedColumn packed = PackColumn(column);
    records.push_back(static_cast<uint8_t>(ticks * run));
    records.insert(records.end(), packed.PortBytes.begin(), packed.PortBytes.begin() + n);
    run = 1;
  }
  return records;
}

}  // namespace organ
