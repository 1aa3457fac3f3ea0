// SPDX-License-Identifier: GPL-2.0-or-later
// Time to transpose every bar of a full store and to copy long runs of bars,
// for the demo organ (B = 6) and the widest column (B = 15).
#include <benchmark/benchmark.h>

#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/platform.h"
#include "tune/bar_edits.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace {

// The organ of the benchmark's argument, and a full store of 320 bars with
// every byte in use.
void FullStore(int columnBytes) {
  platform::MutableOptions() = platform::Options{};
  config::ResetConfig();
  config::ResetDerived();
  std::vector<int> used;
  if (columnBytes == 6) {  // the demo organ: 37 notes, 4 controls
    for (int p = 5; p <= 41; ++p) used.push_back(p);
    for (int p = 144; p <= 147; ++p) used.push_back(p);
  } else {  // 72 notes and all 48 controls
    for (int p = 0; p <= 71; ++p) used.push_back(p);
    for (int p = 144; p <= 191; ++p) used.push_back(p);
  }
  for (int p : used) config::TogglePosition(config::gConfig, p);
  config::CountConfiguration();
  config::DeriveTables();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ClearWorkBar();
  for (size_t i = 0; i < tune::gBarStore.Bytes.size(); ++i)
    tune::gBarStore.Bytes[i] = static_cast<uint8_t>(i * 131);
}

void BM_TransposeFullStore(benchmark::State& state) {
  FullStore(static_cast<int>(state.range(0)));
  int n = 1;
  for (auto _ : state) {
    tune::TransposeNotes(n);
    n = -n;  // up and down by turns, so that notes keep coming back
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * tune::gBarStore.Bytes.size());
}
BENCHMARK(BM_TransposeFullStore)->Arg(6)->Arg(15)->Unit(benchmark::kMicrosecond);

// Bars 1 to 319 one bar on and back: the longest overlapping runs, copied
// from the end and from the start.
void BM_CopyOverlappingRuns(benchmark::State& state) {
  FullStore(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tune::CopyBarRun(1, 319, 2);
    tune::CopyBarRun(2, 320, 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * 319 * tune::gBarStore.BlockSize);
}
BENCHMARK(BM_CopyOverlappingRuns)->Arg(6)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_BulkSetControlsFullStore(benchmark::State& state) {
  FullStore(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tune::CopyControls(1, tune::kMaxBars);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * tune::gBarStore.Bytes.size());
}
BENCHMARK(BM_BulkSetControlsFullStore)->Arg(6)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace
