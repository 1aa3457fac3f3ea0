// SPDX-License-Identifier: GPL-2.0-or-later
// The undo history on the widest organ (B = 15, a full store of 230,400
// bytes): the time of one undo and one redo of a whole-tune transpose, and
// the memory that 200 steps hold.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/platform.h"
#include "tune/bar_edits.h"
#include "tune/bar_store.h"
#include "tune/edit_history.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

constexpr int kSteps = 200;

// 72 notes and all 48 controls; every bar of the store holds music. With
// `roomAtTheEdges` the notes keep clear of the top and bottom 8 positions, so
// that no transpose loses one; otherwise every note and control is in use.
void WidestOrganFullStore(bool roomAtTheEdges) {
  platform::MutableOptions() = platform::Options{};
  benchsupport::ConfigureWidestOrgan();
  tune::ResetBarStore();
  tune::ResetTuneHeader();
  tune::AllocateBars();
  tune::ClearWorkBar();
  tune::ClearEditHistory();
  for (size_t i = 0; i < tune::gBarStore.Bytes.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(i * 131 + 7);
    const size_t k = i % 15;  // notes 0 to 71 are bytes 0 to 8; 64 to 71 byte 8
    if (roomAtTheEdges && (k == 0 || k == 8)) byte = 0;
    tune::gBarStore.Bytes[i] = byte;
  }
  tune::gCurrentBar = 1;
  tune::LoadWorkBar(1);
}

// A transpose as the editor makes it: one step of the history.
void TransposeStep(int n) {
  tune::BeginChange(tune::ChangeReach::WholeTune);
  tune::StoreWorkBar(tune::gCurrentBar);
  tune::TransposeNotes(n);
  tune::NoteTranspose(n);
  tune::LoadWorkBar(tune::gCurrentBar);
  tune::EndChange();
}

// Arg 1: nothing falls off, the step keeps n alone; arg 0: notes fall off in
// every bar, the step keeps n and every bar.
void BM_UndoWholeTuneTranspose(benchmark::State& state) {
  WidestOrganFullStore(state.range(0) == 1);
  TransposeStep(3);
  for (auto _ : state) {
    tune::Undo();
    benchmark::ClobberMemory();
    state.PauseTiming();
    tune::Redo();
    state.ResumeTiming();
  }
  state.counters["step_bytes"] = static_cast<double>(tune::gEditHistory.Bytes);
}
BENCHMARK(BM_UndoWholeTuneTranspose)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RedoWholeTuneTranspose(benchmark::State& state) {
  WidestOrganFullStore(state.range(0) == 1);
  TransposeStep(3);
  for (auto _ : state) {
    state.PauseTiming();
    tune::Undo();
    state.ResumeTiming();
    tune::Redo();
    benchmark::ClobberMemory();
  }
  state.counters["step_bytes"] = static_cast<double>(tune::gEditHistory.Bytes);
}
BENCHMARK(BM_RedoWholeTuneTranspose)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Recording the step itself: the tune compared before and after.
void BM_RecordWholeTuneTranspose(benchmark::State& state) {
  WidestOrganFullStore(true);
  int n = 1;
  for (auto _ : state) {
    TransposeStep(n);
    n = -n;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RecordWholeTuneTranspose)->Unit(benchmark::kMicrosecond);

// What every key command of the editor costs beside its work: the tune
// noted before it and compared after it, when it changed nothing.
void BM_KeyCommandThatChangesNothing(benchmark::State& state) {
  WidestOrganFullStore(true);
  for (auto _ : state) {
    tune::BeginChange(tune::ChangeReach::WholeTune);
    tune::EndChange();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KeyCommandThatChangesNothing)->Unit(benchmark::kMicrosecond);

void ReportHistory(benchmark::State& state) {
  state.counters["steps"] = static_cast<double>(tune::gEditHistory.Steps.size());
  state.counters["history_bytes"] = static_cast<double>(tune::gEditHistory.Bytes);
  state.counters["bytes_per_step"] = static_cast<double>(tune::gEditHistory.Bytes) /
                                     static_cast<double>(tune::gEditHistory.Steps.size());
}

// 200 clicks, each on one cell of the current bar.
void BM_Memory200CellEdits(benchmark::State& state) {
  for (auto _ : state) {
    WidestOrganFullStore(true);
    for (int i = 0; i < kSteps; ++i) {
      tune::BeginChange(tune::ChangeReach::WorkBar);
      tune::gWorkBar[i % 48][(i / 48) % 15] ^= 0x10;
      tune::EndChange();
    }
  }
  ReportHistory(state);
}
BENCHMARK(BM_Memory200CellEdits)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 transposes of the whole tune, down and up by turns. Arg 1: nothing falls
// off, each step keeps n alone. Arg 0: every byte in use, so that the first
// transposes lose notes in every bar and keep those bars.
void BM_Memory200WholeTuneTransposes(benchmark::State& state) {
  for (auto _ : state) {
    WidestOrganFullStore(state.range(0) == 1);
    for (int i = 0; i < kSteps; ++i) TransposeStep(i % 2 ? -3 : 3);
  }
  ReportHistory(state);
}
BENCHMARK(BM_Memory200WholeTuneTransposes)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The most 200 steps can hold: each a copy of bars 1 to 319 one bar on, on a
// store with every byte in use, so that every step keeps 319 whole bars.
void BM_Memory200CopiesOfTheWholeTune(benchmark::State& state) {
  for (auto _ : state) {
    WidestOrganFullStore(false);
    for (int i = 0; i < kSteps; ++i) {
      tune::BeginChange(tune::ChangeReach::WholeTune);
      tune::StoreWorkBar(tune::gCurrentBar);
      if (i % 2)
        tune::CopyBarRun(2, 320, 1);
      else
        tune::CopyBarRun(1, 319, 2);
      tune::LoadWorkBar(tune::gCurrentBar);
      tune::EndChange();
    }
  }
  ReportHistory(state);
}
BENCHMARK(BM_Memory200CopiesOfTheWholeTune)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
