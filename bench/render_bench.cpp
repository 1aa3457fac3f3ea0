// SPDX-License-Identifier: GPL-2.0-or-later
// The render's speed: seconds of sound rendered per second of work, for the
// demo tune and for a full store (the demo tune's eight bars over and over,
// 320 bars), into a WAV file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "config/config_file.h"
#include "config/organ_profile.h"
#include "organ/organ_commands.h"
#include "organ/render_tune.h"
#include "platform/backends.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace {

// The demo organ and tune in a working folder of their own.
struct DemoFolder : benchsupport::BenchFolder {
  DemoFolder() {
    for (const char* name : {"TUNEWERK.CON", "ODETOJOY.exp"})
      std::filesystem::copy_file(
          std::filesystem::path(TUNEWERK_SOURCE_DIR) / "examples/demo" / name, path / name);
  }
};

// The demo organ and tune loaded; with `full`, its bars repeated to fill
// the store. The number of bars.
int LoadDemo(bool full) {
  static platform::Options options;
  platform::SetBackend(platform::StartCommandBackend(options));
  if (!organ::LoadOrgan().empty()) return 0;
  const int bars = organ::LoadMusicFile("ODETOJOY.exp");
  if (bars <= 0 || !full) return bars;
  const int capacity = tune::gBarStore.BarCapacity;
  const size_t size = static_cast<size_t>(tune::gBarStore.BlockSize);
  for (int b = bars + 1; b <= capacity; ++b) {
    std::copy_n(tune::StoredBar((b - 1) % bars + 1), size, tune::StoredBar(b));
    tune::ClockTicks(b) = tune::ClockTicks((b - 1) % bars + 1);
  }
  return capacity;
}

void RenderSpeed(benchmark::State& state, bool full) {
  DemoFolder folder;
  const int bars = LoadDemo(full);
  if (bars <= 0) {
    state.SkipWithError("the demo organ or tune cannot be loaded");
    for (auto _ : state) {
    }
    return;
  }
  const double soundS = static_cast<double>(organ::PlayTicksOfBars(bars)) *
                        platform::GetOptions().organTickMs / 1000.0;
  double workS = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::string why = organ::RenderBars(bars, "BENCH.wav", nullptr).Why;
    workS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!why.empty()) state.SkipWithError(why.c_str());
  }
  state.counters["bars"] = bars;
  state.counters["sound_s"] = soundS;
  state.counters["sound_s_per_s"] = workS > 0 ? soundS / workS : 0;
}

void BM_RenderDemoTune(benchmark::State& state) {
  RenderSpeed(state, false);
}
BENCHMARK(BM_RenderDemoTune)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RenderFullStore(benchmark::State& state) {
  RenderSpeed(state, true);
}
BENCHMARK(BM_RenderFullStore)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
