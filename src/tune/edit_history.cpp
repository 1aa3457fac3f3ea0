// The undo history: steps made by comparing the tune before and after a
// change, and undone or made again by swapping their bytes with the tune's.
#include "tune/edit_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tune/bar_edits.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace tune {

EditHistory gEditHistory;

namespace {

// What the tune held within the reach of the change in the making.
struct PendingChange {
  bool Open = false;
  ChangeReach Reach = ChangeReach::WorkBar;
  int16_t Bar = 1;
  std::vector<uint8_t> Bars;  // the current bar alone, or bars 1 to the bar capacity
  TuneHeader Header;
  int Transposed = 0;
};
PendingChange gPending;

int ColumnBytesOfStore() {
  return gBarStore.BlockSize / kBarColumns;
}

// Bar `bar` as the tune holds it: the current bar from the work bar.
void CopyTuneBar(int bar, uint8_t* to) {
  if (bar != gCurrentBar) {
    std::memcpy(to, StoredBar(bar), gBarStore.BlockSize);
    return;
  }
  const int b = ColumnBytesOfStore();
  for (int c = 0; c < kBarColumns; ++c) std::copy_n(gWorkBar[c].begin(), b, to + c * b);
}

std::vector<uint8_t> WholeTune() {
  std::vector<uint8_t> bars = gBarStore.Bytes;
  if (gCurrentBar >= 1 && gCurrentBar <= gBarStore.BarCapacity)
    CopyTuneBar(gCurrentBar, bars.data() + static_cast<size_t>(gCurrentBar - 1) * gBarStore.BlockSize);
  return bars;
}

bool SameHeader(const TuneHeader& a, const TuneHeader& b) {
  return a.Title == b.Title && a.ConfigName == b.ConfigName && a.ClockTicks == b.ClockTicks &&
         a.BarDivisions == b.BarDivisions && a.AllBarsTicks == b.AllBarsTicks &&
         a.KeyIndex == b.KeyIndex;
}

// A patch of the bytes from the first to the last that differ, as before.
void AddPatch(EditStep& step, int bar, const uint8_t* before, const uint8_t* now) {
  const int size = gBarStore.BlockSize;
  int first = 0;
  while (first < size && before[first] == now[first]) ++first;
  if (first == size) return;
  int last = size - 1;
  while (before[last] == now[last]) --last;
  BarPatch patch;
  patch.Bar = static_cast<int16_t>(bar);
  patch.Offset = static_cast<uint16_t>(first);
  patch.Bytes.assign(before + first, before + last + 1);
  step.Patches.push_back(std::move(patch));
}

void ReleasePending() {
  gPending.Open = false;
  gPending.Transposed = 0;
  std::vector<uint8_t>().swap(gPending.Bars);
}

void DropUndoneSteps() {
  auto& h = gEditHistory;
  for (size_t i = h.Done; i < h.Steps.size(); ++i) h.Bytes -= StepBytes(h.Steps[i]);
  h.Steps.erase(h.Steps.begin() + static_cast<std::ptrdiff_t>(h.Done), h.Steps.end());
}

void KeepWithinBounds() {
  auto& h = gEditHistory;
  while (h.Steps.size() > kHistoryStepsMax ||
         (h.Bytes > kHistoryBytesBudget && h.Steps.size() > kHistoryStepsMin)) {
    h.Bytes -= StepBytes(h.Steps.front());
    h.Steps.pop_front();
    if (h.Done > 0) --h.Done;
  }
}

// Undo (direction -1) or redo (+1) of a step on the store and the header; the
// work bar has been stored into the current bar.
void ApplyStep(EditStep& step, int direction) {
  if (step.Transposed != 0)
    TransposeBarNotes(gBarStore.Bytes.data(), gBarStore.BarCapacity, direction * step.Transposed);
  for (BarPatch& patch : step.Patches)
    std::swap_ranges(patch.Bytes.begin(), patch.Bytes.end(), StoredBar(patch.Bar) + patch.Offset);
  if (step.Header) std::swap(*step.Header, gTuneHeader);
}

bool StoreReady() {
  return gBarStore.BarCapacity >= 1 && gCurrentBar >= 1 && gCurrentBar <= gBarStore.BarCapacity;
}

}  // namespace

void ClearEditHistory() {
  gEditHistory = EditHistory{};
  ReleasePending();
}

void BeginChange(ChangeReach reach) {
  ReleasePending();
  if (!StoreReady()) return;
  gPending.Open = true;
  gPending.Reach = reach;
  gPending.Bar = gCurrentBar;
  if (reach == ChangeReach::WorkBar) {
    gPending.Bars.resize(gBarStore.BlockSize);
    CopyTuneBar(gCurrentBar, gPending.Bars.data());
  } else {
    gPending.Bars = WholeTune();
    gPending.Header = gTuneHeader;
  }
}

void NoteTranspose(int n) {
  if (gPending.Open && gPending.Reach == ChangeReach::WholeTune) gPending.Transposed = n;
}

void EndChange() {
  if (!gPending.Open || !StoreReady() || gCurrentBar != gPending.Bar) {
    ReleasePending();
    return;
  }
  EditStep step;
  step.Bar = gPending.Bar;
  const int size = gBarStore.BlockSize;
  if (gPending.Reach == ChangeReach::WorkBar) {
    std::vector<uint8_t> now(size);
    CopyTuneBar(gCurrentBar, now.data());
    AddPatch(step, gCurrentBar, gPending.Bars.data(), now.data());
  } else {
    std::vector<uint8_t> now = WholeTune();
    for (int bar = 1; bar <= gBarStore.BarCapacity; ++bar) {
      const size_t at = static_cast<size_t>(bar - 1) * size;
      AddPatch(step, bar, gPending.Bars.data() + at, now.data() + at);
    }
    if (!SameHeader(gPending.Header, gTuneHeader))
      step.Header = std::make_unique<TuneHeader>(gPending.Header);
    // Its opposite turns a transpose back exactly unless a note fell off the
    // note span: then the changed bars are kept instead.
    if (gPending.Transposed != 0 && !step.Header && !step.Patches.empty()) {
      TransposeBarNotes(now.data(), gBarStore.BarCapacity, -gPending.Transposed);
      if (now == gPending.Bars) {
        step.Patches.clear();
        step.Transposed = static_cast<int8_t>(gPending.Transposed);
      }
    }
  }
  ReleasePending();
  if (step.Patches.empty() && !step.Header && step.Transposed == 0) return;
  step.Patches.shrink_to_fit();
  DropUndoneSteps();
  gEditHistory.Bytes += StepBytes(step);
  gEditHistory.Steps.push_back(std::move(step));
  gEditHistory.Done = gEditHistory.Steps.size();
  KeepWithinBounds();
}

bool CanUndo() {
  return gEditHistory.Done > 0 && StoreReady();
}

bool CanRedo() {
  return gEditHistory.Done < gEditHistory.Steps.size() && StoreReady();
}

bool Undo() {
  if (!CanUndo()) return false;
  EditStep& step = gEditHistory.Steps[gEditHistory.Done - 1];
  StoreWorkBar(gCurrentBar);
  ApplyStep(step, -1);
  --gEditHistory.Done;
  gCurrentBar = step.Bar;
  LoadWorkBar(gCurrentBar);
  return true;
}

bool Redo() {
  if (!CanRedo()) return false;
  EditStep& step = gEditHistory.Steps[gEditHistory.Done];
  StoreWorkBar(gCurrentBar);
  ApplyStep(step, +1);
  ++gEditHistory.Done;
  gCurrentBar = step.Bar;
  LoadWorkBar(gCurrentBar);
  return true;
}

size_t StepBytes(const EditStep& step) {
  size_t bytes = sizeof(EditStep) + step.Patches.capacity() * sizeof(BarPatch);
  for (const BarPatch& patch : step.Patches) bytes += patch.Bytes.capacity();
  if (step.Header)
    bytes += sizeof(TuneHeader) + step.Header->Title.capacity() + step.Header->ConfigName.capacity();
  return bytes;
}

}  // namespace tune
