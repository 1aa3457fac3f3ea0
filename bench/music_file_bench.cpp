// SPDX-License-Identifier: GPL-2.0-or-later
// Time to save and load a full bar store (320 bars of the widest column,
// B = 15), and to build a list file from a folder of 1,000 music files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "files/file_list.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "tune/bar_store.h"
#include "tune/music_file.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

using benchsupport::BenchFolder;

// 72 note rows and all 48 controls: B = 15; a full store with every bar used.
void FullStoreOfTheWidestOrgan() {
  benchsupport::ConfigureWidestOrgan();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ClearWorkBar();
  for (size_t i = 0; i < tune::gBarStore.Bytes.size(); ++i)
    tune::gBarStore.Bytes[i] = static_cast<uint8_t>(i * 131);
  tune::ResetTuneHeader();
  tune::gTuneName = "BENCH";
}

// A headless machine that answers the title line with Enter and the question with Y.
void MachineReadyToSave() {
  platform::StartHeadlessForTest({"key Enter", "key Y"});
  platform::InitGraph();
}

void BM_SaveFullStore(benchmark::State& state) {
  BenchFolder folder;
  FullStoreOfTheWidestOrgan();
  for (auto _ : state) {
    state.PauseTiming();
    MachineReadyToSave();
    state.ResumeTiming();
    tune::SaveTune();
  }
  if (tune::gSavedBarCount != tune::kMaxBars) state.SkipWithError("the store was not saved");
  state.SetBytesProcessed(state.iterations() *
                          (tune::kTuneHeaderSize + tune::gBarStore.Bytes.size()));
}
BENCHMARK(BM_SaveFullStore)->Unit(benchmark::kMicrosecond);

void BM_LoadFullStore(benchmark::State& state) {
  BenchFolder folder;
  FullStoreOfTheWidestOrgan();
  MachineReadyToSave();
  tune::SaveTune();
  for (auto _ : state) {
    tune::ClearBars();
    tune::LoadTune();
  }
  if (tune::LastUsedBar() != tune::kMaxBars) state.SkipWithError("the store was not loaded");
  state.SetBytesProcessed(state.iterations() *
                          (tune::kTuneHeaderSize + tune::gBarStore.Bytes.size()));
}
BENCHMARK(BM_LoadFullStore)->Unit(benchmark::kMicrosecond);

void BM_BuildFileListOf1000(benchmark::State& state) {
  BenchFolder folder;
  platform::StartHeadlessForTest({});
  for (int i = 0; i < 1000; ++i) {
    std::string name = "T";
    name += std::to_string(i);
    name += ".exp";
    std::ofstream(folder.path / name) << "";
  }
  for (auto _ : state) files::BuildFileList("TEMPDIRE", "*.exp");
  if (std::filesystem::file_size(folder.path / "TEMPDIRE") != 1000 * 14)
    state.SkipWithError("the list was not written");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BuildFileListOf1000)->Unit(benchmark::kMillisecond);

}  // namespace
