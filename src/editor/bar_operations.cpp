// Copying runs of bars, transposing the tune and bulk setting the controls.
#include "editor/bar_operations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "config/derived.h"
#include "editor/bar_store.h"
#include "editor/editor_state.h"
#include "editor/number_answer.h"
#include "editor/work_bar.h"
#include "screen/text.h"

namespace editor {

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
  if (n == 0 || n < -8 || n > 8) return;
  const int bytes = StoreColumnBytes();
  const Bits notes = PositionRange(0, NoteEnd());
  for (int bar = 1; bar <= gBarStore.BarCapacity; ++bar) {
    uint8_t* column = StoredBar(bar);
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

void CopyBars() {
  screen::DrawBox(9, 9, 49, 13, 2);
  const std::optional<int> first =
      AskNumber(" Source:   Copy from bar number ?      ", 10, 10, 43, kCopyAnswerMax);
  const std::optional<int> last =
      AskNumber("           ending at bar number ?      ", 10, 11, 43, kCopyAnswerMax);
  const std::optional<int> destination =
      AskNumber(" Destination: First bars number ?      ", 10, 12, 43, kCopyAnswerMax);
  const int capacity = gBarStore.BarCapacity;
  const bool good = first && last && destination && *first >= 1 && *last >= *first &&
                    *last <= capacity && *destination >= 1 &&
                    *destination + *last - *first <= capacity;
  if (!good) {
    SetLastKey(CantDoThat(14, 12));
    return;
  }
  CopyBarRun(*first, *last, *destination);
}

void TransposeAll() {
  screen::DrawBox(8, 8, 49, 14, 2);
  screen::WriteAt("WARNING, any spill over will be lost.", 10, 9, 5);
  screen::WriteAt("MOVE all down(+) or up(-) by how many", 10, 10, 2);
  screen::WriteAt("semitones (max+-8)  ?  ", 10, 11, 2);
  const std::optional<int> n = ReadNumberAnswer(kShortAnswerMax);
  if (!n || *n < -8 || *n > 8 || *n == 0) {
    SetLastKey(CantDoThat(11, 11));
    return;
  }
  TransposeNotes(*n);
}

void BulkSetControls() {
  if (config::gDerived.UsedControls == 0) return;
  screen::DrawBox(8, 15, 60, 24, 2);
  screen::WriteAt("TO BULK SET RANK CONTROL ROWS", 12, 16, 2);
  screen::WriteAt("(brown rows at the bottom)", 13, 17, 2);
  const std::optional<int> first = AskNumber(" First Bar ", 10, 18, 32, kShortAnswerMax);
  std::optional<int> last = AskNumber(" Last Bar ", 10, 19, 32, kShortAnswerMax);
  if (last && *last > gBarStore.BarCapacity) last = gBarStore.BarCapacity;
  if (!first || !last || *first < 1 || *last < *first) {
    CantDoThat(11, 19);  // this key stays with the dialog
    return;
  }
  screen::WriteAt("You are about to set every control bit", 11, 20, 15);
  screen::WriteAt("of those bars to be same as current bar.", 11, 21, 15);
  screen::WriteAt("Esc to abort. Enter to do it", 11, 22, 15);
  for (;;) {
    const uint8_t key = screen::ReadKey();
    if (key == 0) {
      screen::ReadKey();  // a key without a character, its scan code is no answer
      continue;
    }
    if (key == screen::kEsc) return;
    if (key == screen::kEnter) break;
  }
  CopyControls(*first, *last);
}

}  // namespace editor
