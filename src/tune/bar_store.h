// SPDX-License-Identifier: GPL-2.0-or-later
// The tune's memory: the bar store of up to 320 bars of 48 columns of B
// bytes, the current bar, and the clock ticks of every bar. The work bar
// (work_bar.h) holds the one bar being edited or played; users of the store
// keep this order: store the work bar into the current bar before anything
// reads or changes other bars, and load the current bar again afterwards.
#pragma once
#include <cstdint>
#include <vector>

#include "tune/tune_header.h"

namespace tune {

constexpr int kMaxBars = 320;

struct BarStore {
  int16_t BarCapacity = 0;  // bars 1 to BarCapacity exist, fixed from start-up on
  int BlockSize = 0;        // bytes of a stored bar: 48 x B
  // Bar b (1 to BarCapacity) at (b - 1) x BlockSize: column c at c x B, B bytes
  // a column, as the music file holds it.
  std::vector<uint8_t> Bytes;
};

extern BarStore gBarStore;
extern int16_t gCurrentBar;  // the bar the work bar holds while the editor runs
void ResetBarStore();        // nothing reserved, current bar 1

// The bytes the platform has for the bar store beyond `reserved`: the
// --free-memory stand-in for the largest free block, or plenty without it.
long long LargestFreeBlock(long long reserved);

// Reserves bars 1, 2, ... while a block of 48 x B bytes is free, at most 320,
// all zero. Called once at start-up after the configuration has been derived;
// the bar capacity may come out 0, which the caller must not go on with.
void AllocateBars();
void ClearBars();  // every byte of bars 1 to the bar capacity to 0
// Columns 0 to 47, bytes 0 to B - 1, between the work bar and stored bar
// `bar` (1 to the bar capacity); bytes B to 14 and the legend column stay out.
void StoreWorkBar(int bar);
void LoadWorkBar(int bar);
// The highest bar holding a set bit, 0 when every bar is empty. The work bar
// is left as it is.
int LastUsedBar();

uint8_t* StoredBar(int bar);  // the first byte of stored bar `bar`
// The clock ticks of bar `bar` (1 to 320), held in the tune header.
inline uint8_t& ClockTicks(int bar) {
  return gTuneHeader.ClockTicks[bar - 1];
}

}  // namespace tune
