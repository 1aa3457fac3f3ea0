// SPDX-License-Identifier: GPL-2.0-or-later
// The bar store.
#include "tune/bar_store.h"

#include <algorithm>
#include <limits>

#include "config/derived.h"
#include "platform/platform.h"
#include "tune/work_bar.h"

namespace tune {

BarStore gBarStore;
int16_t gCurrentBar = 1;

void ResetBarStore() {
  gBarStore = BarStore{};
  gCurrentBar = 1;
}

namespace {
// B as the store was reserved for (the configuration's, fixed for the run).
int StoreColumnBytes() {
  return gBarStore.BlockSize / kBarColumns;
}
}  // namespace

long long LargestFreeBlock(long long reserved) {
  const auto& freeMemory = platform::GetOptions().freeMemory;
  if (!freeMemory) return std::numeric_limits<long long>::max();
  return std::max(0LL, *freeMemory - reserved);
}

void AllocateBars() {
  BarStore store;
  store.BlockSize = kBarColumns * config::gDerived.ColumnBytes;
  while (store.BarCapacity < kMaxBars &&
         LargestFreeBlock(static_cast<long long>(store.BarCapacity) * store.BlockSize) >=
             store.BlockSize)
    ++store.BarCapacity;
  store.Bytes.assign(static_cast<size_t>(store.BarCapacity) * store.BlockSize, 0);
  gBarStore = std::move(store);
}

void ClearBars() {
  std::fill(gBarStore.Bytes.begin(), gBarStore.Bytes.end(), 0);
}

uint8_t* StoredBar(int bar) {
  return gBarStore.Bytes.data() + static_cast<size_t>(bar - 1) * gBarStore.BlockSize;
}

void StoreWorkBar(int bar) {
  const int b = StoreColumnBytes();
  uint8_t* to = StoredBar(bar);
  for (int c = 0; c < kBarColumns; ++c) std::copy_n(gWorkBar[c].begin(), b, to + c * b);
}

void LoadWorkBar(int bar) {
  const int b = StoreColumnBytes();
  const uint8_t* from = StoredBar(bar);
  for (int c = 0; c < kBarColumns; ++c) std::copy_n(from + c * b, b, gWorkBar[c].begin());
}

int LastUsedBar() {
  for (int bar = gBarStore.BarCapacity; bar >= 1; --bar) {
    const uint8_t* from = StoredBar(bar);
    if (std::any_of(from, from + gBarStore.BlockSize, [](uint8_t byte) { return byte != 0; }))
      return bar;
  }
  return 0;
}

}  // namespace tune
