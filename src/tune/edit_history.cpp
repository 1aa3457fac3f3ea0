// SPDX-License-Identifier: GPL-2.0-or-later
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
  const char* What = "change";
};
PendingChange gPending;
const EditStep* gLastApplied = nullptr;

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
    CopyTuneBar(gCurrentBar,
                bars.data() + static_cast<size_t>(gCurrentBar - 1) * gBarStore.BlockSize);
  return bars;
}

bool SameHeader(const TuneHeader& a, const TuneHeader& b) {
  return a.Title == b.Title && a.ConfigName == b.ConfigName && a.ClockTicks == b.ClockTicks &&
         a.BarDivisions == b.BarDivisions && a.AllBarsTicks == b.AllBarsTicks &&
         a.KeyIndex == b.KeyIndex;
}

// The bars whose clock ticks differ between two headers, first to last; 0
// and 0 when none does.
void ClockTicksChanged(const TuneHeader& a, const TuneHeader& b, int16_t& first, int16_t& last) {
  for (int i = 0; i < kClockTicksEntries; ++i) {
    if (a.ClockTicks[i] == b.ClockTicks[i]) continue;
    if (first == 0) first = static_cast<int16_t>(i + 1);
    last = static_cast<int16_t>(i + 1);
  }
}

// A run carries up to two equal bytes in a row rather than start another: a
// run's head costs three.
constexpr int kRunGapMax = 3;
constexpr int kRunMax = 255;

// A patch of the runs of bytes that differ between before and now, holding
// those from before.
void AddPatch(EditStep& step, int bar, const uint8_t* before, const uint8_t* now) {
  const int size = gBarStore.BlockSize;
  if (std::memcmp(before, now, size) == 0) return;  // most bars: at once
  BarPatch patch;
  patch.Bar = static_cast<int16_t>(bar);
  int at = 0;
  while (at < size) {
    if (before[at] == now[at]) {
      ++at;
      continue;
    }
    // The run ends before three equal bytes in a row, or at its most.
    int end = at + 1, last = at;
    while (end < size && end - at < kRunMax && end - last <= kRunGapMax) {
      if (before[end] != now[end]) last = end;
      ++end;
    }
    const int length = last - at + 1;
    patch.Runs.push_back(static_cast<uint8_t>(at & 0xFF));
    patch.Runs.push_back(static_cast<uint8_t>(at >> 8));
    patch.Runs.push_back(static_cast<uint8_t>(length));
    patch.Runs.insert(patch.Runs.end(), before + at, before + at + length);
    at = last + 1;
  }
  if (patch.Runs.empty()) return;
  patch.Runs.shrink_to_fit();
  step.Patches.push_back(std::move(patch));
}

// Calls use(bytes of the run, bytes of the bar, length) for every run.
template <typename Use>
void ForEachRun(BarPatch& patch, Use use) {
  uint8_t* bar = StoredBar(patch.Bar);
  for (size_t i = 0; i + 3 <= patch.Runs.size();) {
    const int offset = patch.Runs[i] | patch.Runs[i + 1] << 8;
    const int length = patch.Runs[i + 2];
    use(&patch.Runs[i + 3], bar + offset, length);
    i += 3 + static_cast<size_t>(length);
  }
}

// A transpose is made again by itself and turned back by its opposite, but
// for the notes that fell off the note span: the step keeps n and the bars
// that lost notes (their bytes from before, where the opposite differs).
// Kept only when the change was exactly the transpose of the tune before it.
void KeepAsTranspose(EditStep& step, const std::vector<uint8_t>& now) {
  const int n = gPending.Transposed;
  const int bars = gBarStore.BarCapacity;
  std::vector<uint8_t> scratch = gPending.Bars;
  TransposeBarNotes(scratch.data(), bars, n);
  if (scratch != now) return;
  scratch = now;
  TransposeBarNotes(scratch.data(), bars, -n);
  EditStep transpose;
  transpose.Bar = step.Bar;
  transpose.FirstBar = step.FirstBar;
  transpose.LastBar = step.LastBar;
  transpose.What = step.What;
  transpose.Transposed = static_cast<int8_t>(n);
  for (int bar = 1; bar <= bars; ++bar) {
    const size_t at = static_cast<size_t>(bar - 1) * gBarStore.BlockSize;
    AddPatch(transpose, bar, gPending.Bars.data() + at, scratch.data() + at);
  }
  step = std::move(transpose);
}

void ReleasePending() {
  gPending.Open = false;
  gPending.Transposed = 0;
  gPending.What = "change";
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
  if (step.Transposed != 0) {
    TransposeBarNotes(gBarStore.Bytes.data(), gBarStore.BarCapacity, direction * step.Transposed);
    if (direction < 0)
      for (BarPatch& patch : step.Patches)
        ForEachRun(patch, [](uint8_t* run, uint8_t* bar, int n) { std::copy_n(run, n, bar); });
    return;
  }
  for (BarPatch& patch : step.Patches)
    ForEachRun(patch,
               [](uint8_t* run, uint8_t* bar, int n) { std::swap_ranges(run, run + n, bar); });
  if (step.Header) std::swap(*step.Header, gTuneHeader);
}

bool StoreReady() {
  return gBarStore.BarCapacity >= 1 && gCurrentBar >= 1 && gCurrentBar <= gBarStore.BarCapacity;
}

// The steps were made on the store as it is.
bool StepsFitStore() {
  return StoreReady() && gEditHistory.BarCapacity == gBarStore.BarCapacity &&
         gEditHistory.BlockSize == gBarStore.BlockSize;
}

// After an undo or redo: the first bar the step changed is the current bar.
void ShowStep(const EditStep& step) {
  const bool inStore = step.FirstBar >= 1 && step.FirstBar <= gBarStore.BarCapacity;
  gCurrentBar = inStore ? step.FirstBar : step.Bar;
  LoadWorkBar(gCurrentBar);
  gLastApplied = &step;
}

}  // namespace

void ClearEditHistory() {
  gEditHistory = EditHistory{};
  gLastApplied = nullptr;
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

void NameChange(const char* what) {
  if (gPending.Open && what != nullptr) gPending.What = what;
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
  step.What = gPending.What;
  const int size = gBarStore.BlockSize;
  std::vector<uint8_t> now;
  if (gPending.Reach == ChangeReach::WorkBar) {
    now.resize(size);
    CopyTuneBar(gCurrentBar, now.data());
    AddPatch(step, gCurrentBar, gPending.Bars.data(), now.data());
  } else {
    now = WholeTune();
    for (int bar = 1; bar <= gBarStore.BarCapacity; ++bar) {
      const size_t at = static_cast<size_t>(bar - 1) * size;
      AddPatch(step, bar, gPending.Bars.data() + at, now.data() + at);
    }
    if (!SameHeader(gPending.Header, gTuneHeader))
      step.Header = std::make_unique<TuneHeader>(gPending.Header);
  }
  // Taken before a transpose keeps only the bars that lost notes.
  if (!step.Patches.empty()) {
    step.FirstBar = step.Patches.front().Bar;
    step.LastBar = step.Patches.back().Bar;
  } else if (step.Header) {
    ClockTicksChanged(*step.Header, gTuneHeader, step.FirstBar, step.LastBar);
  }
  if (gPending.Reach == ChangeReach::WholeTune && gPending.Transposed != 0 && !step.Header &&
      !step.Patches.empty())
    KeepAsTranspose(step, now);
  ReleasePending();
  if (step.Patches.empty() && !step.Header && step.Transposed == 0) return;
  step.Patches.shrink_to_fit();
  if (!StepsFitStore()) ClearEditHistory();
  DropUndoneSteps();
  gLastApplied = nullptr;
  gEditHistory.BarCapacity = gBarStore.BarCapacity;
  gEditHistory.BlockSize = gBarStore.BlockSize;
  gEditHistory.Bytes += StepBytes(step);
  gEditHistory.Steps.push_back(std::move(step));
  gEditHistory.Done = gEditHistory.Steps.size();
  KeepWithinBounds();
}

bool CanUndo() {
  return gEditHistory.Done > 0 && StepsFitStore();
}

bool CanRedo() {
  return gEditHistory.Done < gEditHistory.Steps.size() && StepsFitStore();
}

bool Undo() {
  if (!CanUndo()) return false;
  EditStep& step = gEditHistory.Steps[gEditHistory.Done - 1];
  StoreWorkBar(gCurrentBar);
  ApplyStep(step, -1);
  --gEditHistory.Done;
  ShowStep(step);
  return true;
}

bool Redo() {
  if (!CanRedo()) return false;
  EditStep& step = gEditHistory.Steps[gEditHistory.Done];
  StoreWorkBar(gCurrentBar);
  ApplyStep(step, +1);
  ++gEditHistory.Done;
  ShowStep(step);
  return true;
}

const EditStep* LastAppliedStep() {
  return gLastApplied;
}

size_t StepsToUndo() {
  return CanUndo() ? gEditHistory.Done : 0;
}

size_t StepsToRedo() {
  return CanRedo() ? gEditHistory.Steps.size() - gEditHistory.Done : 0;
}

size_t StepBytes(const EditStep& step) {
  size_t bytes = sizeof(EditStep) + step.Patches.capacity() * sizeof(BarPatch);
  for (const BarPatch& patch : step.Patches) bytes += patch.Runs.capacity();
  if (step.Header)
    bytes +=
        sizeof(TuneHeader) + step.Header->Title.capacity() + step.Header->ConfigName.capacity();
  return bytes;
}

}  // namespace tune
