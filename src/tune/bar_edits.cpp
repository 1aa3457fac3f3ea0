// SPDX-License-Identifier: GPL-2.0-or-later
// Copying runs of bars, transposing the tune and bulk setting the controls:
// the work on the bar store, without a screen.
#include "tune/bar_edits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "config/derived.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace tune {

namespace {

int StoreColumnBytes() {
  return gBarStore.BlockSize / kBarColumns;
}

// A column bitmap of up to 120 positions as two words: positions 0 to 63 and
// 64 to 119.
struct Bits {
  uint64_t low = 0;
  uint64_t high = 0;
};

Bits ReadColumn(const uint8_t* column, int bytes) {
  Bits bits;
  for (int k = 0; k < bytes; ++k) {
    if (k < 8)
      bits.low |= uint64_t{column[k]} << (8 * k);
    else
      bits.high |= uint64_t{column[k]} << (8 * (k - 8));
  }
  return bits;
}

void WriteColumn(const Bits& bits, uint8_t* column, int bytes) {
  for (int k = 0; k < bytes; ++k)
    column[k] = static_cast<uint8_t>(k < 8 ? bits.low >> (8 * k) : bits.high >> (8 * (k - 8)));
}

// The positions from..to - 1 set.
Bits PositionRange(int from, int to) {
  Bits bits;
  for (int p = from; p < to; ++p) {
    if (p < 64)
      bits.low |= uint64_t{1} << p;
    else
      bits.high |= uint64_t{1} << (p - 64);
  }
  return bits;
}

// By 1 to 8 positions: towards higher positions for n > 0, lower for n < 0.
Bits Shift(const Bits& bits, int n) {
  Bits moved;
  if (n > 0) {
    moved.low = bits.low << n;
    moved.high = (bits.high << n) | (bits.low >> (64 - n));
  } else {
    const int m = -n;
    moved.low = (bits.low >> m) | (bits.high << (64 - m));
    moved.high = bits.high >> m;
  }
  return moved;
}

// Keeps the bits of `from` inside mask and those of `into` outside it.
Bits Merge(const Bits& into, const Bits& from, const Bits& mask) {
  return {(into.low & ~mask.low) | (from.low & mask.low),
          (into.high & ~mask.high) | (from.high & mask.high)};
}

// One past the last note position, and past the last control after them,
// within the column the store holds.
int NoteEnd() {
  return std::min<int>(config::gDerived.NoteSpan, 8 * StoreColumnBytes());
}
int ControlEnd() {
  return std::min<int>(config::gDerived.NoteSpan + config::gDerived.UsedControls,
                       8 * StoreColumnBytes());
}

}  // namespace

void CopyBarRun(int first, int last, int destination) {
  // The bars lie one after the other in the store, so the run moves as one
  // block, and an overlapping move reads every bar before it is overwritten.
  const size_t size = static_cast<size_t>(last - first + 1) * gBarStore.BlockSize;
  std::memmove(StoredBar(destination), StoredBar(first), size);
}

void TransposeNotes(int n) {
  TransposeBarNotes(gBarStore.Bytes.data(), gBarStore.BarCapacity, n);
}

void TransposeBarNotes(uint8_t* bars, int count, int n) {
  if (n == 0 || n < -8 || n > 8) return;
  const int bytes = StoreColumnBytes();
  const Bits notes = PositionRange(0, NoteEnd());
  for (int bar = 0; bar < count; ++bar) {
    uint8_t* column = bars + static_cast<size_t>(bar) * gBarStore.BlockSize;
    for (int c = 0; c < kBarColumns; ++c, column += bytes) {
      const Bits bits = ReadColumn(column, bytes);
      // Only the notes move: the controls after them must not be pulled in.
      const Bits moved = Shift({bits.low & notes.low, bits.high & notes.high}, n);
      WriteColumn(Merge(bits, moved, notes), column, bytes);
    }
  }
}

void CopyControls(int first, int last) {
  const int bytes = StoreColumnBytes();
  const Bits controls = PositionRange(NoteEnd(), ControlEnd());
  for (int bar = first; bar <= last; ++bar) {
    uint8_t* column = StoredBar(bar);
    for (int c = 0; c < kBarColumns; ++c, column += bytes) {
      const Bits current = ReadColumn(gWorkBar[c].data(), bytes);
      WriteColumn(Merge(ReadColumn(column, bytes), current, controls), column, bytes);
    }
  }
}

}  // namespace tune
