// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI export of a full tune (320 bars on the widest organ, columns that
// change every few columns, clock ticks that change every bar), per column,
// and the range fit of --convert --fit on the exported file read back.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "midi/midi_export.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"
#include "midi/range_fit.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

constexpr int kBars = 320;
constexpr int kColumns = kBars * 48;

struct FullTune {
  config::DerivedConfig organ;
  tune::TuneHeader header;
  std::vector<uint8_t> bars;
  FullTune() {
    // 72 notes from position 0 and all 48 controls: B = N = 15.
    config::OrganConfig c;
    for (int p = 0; p <= 71; ++p) config::TogglePosition(c, p);
    for (int p = 144; p <= 191; ++p) config::TogglePosition(c, p);
    config::CountConfiguration(c.UsedKeyMap, organ);
    config::DeriveTables(organ);
    tune::ClearWorkBar();
    const int b = organ.ColumnBytes;
    bars.resize(static_cast<size_t>(kColumns * b));
    for (int i = 0; i < kColumns; ++i)
      for (int k = 0; k < b; ++k)
        bars[static_cast<size_t>(i * b + k)] = static_cast<uint8_t>((i / (1 + i % 5)) * 37 + k);
    for (int i = 0; i < kBars; ++i) header.ClockTicks[i] = static_cast<uint8_t>(1 + i % 100);
  }
};

void BM_ExportFullTune(benchmark::State& state) {
  const FullTune tune;
  size_t bytes = 0;
  long long notes = 0;
  for (auto _ : state) {
    const midi::ExportedTune exported =
        midi::ExportTune(tune.header, tune.bars.data(), kBars, tune.organ, 10);
    bytes = exported.Bytes.size();
    notes = exported.Notes + exported.Controls;
    benchmark::DoNotOptimize(exported.Bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.counters["notes"] = static_cast<double>(notes);
  state.counters["per_column"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kColumns,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportFullTune)->Unit(benchmark::kMillisecond);

void BM_FitExportedTune(benchmark::State& state) {
  const FullTune tune;
  const midi::ExportedTune exported =
      midi::ExportTune(tune.header, tune.bars.data(), kBars, tune.organ, 10);
  midi::MidiSong song;
  midi::MidiReadError error;
  midi::ReadMidi(exported.Bytes.data(), exported.Bytes.size(), song, error);
  std::array<uint8_t, midi::kNoteMapEntries> map{};
  for (int m = 18; m <= 89; ++m) map[midi::NoteMapEntryOf(m) - 1] = static_cast<uint8_t>(90 - m);
  int shift = 0;
  for (auto _ : state) {
    shift = midi::FitRange(song, map, tune.organ).Shift;
    benchmark::DoNotOptimize(shift);
  }
  state.counters["notes"] = static_cast<double>(song.Notes.size() / 2);
  state.counters["shift"] = shift;
}
BENCHMARK(BM_FitExportedTune)->Unit(benchmark::kMillisecond);

}  // namespace
