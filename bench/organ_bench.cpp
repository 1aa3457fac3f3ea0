// The compressed save of a full store, and how closely the virtual organ
// keeps its schedule: the onset error of every column against the time it
// was due (median and worst, in ms) and the drift between the first and the
// last minute of a long play, simulated over ten minutes of music and
// measured in real time on the machine's clock; and the same for MIDI out.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "organ/compressed_file.h"
#include "platform/backends.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/organ/midi_out.h"
#include "platform/organ/organ_clocks.h"
#include "platform/organ/virtual_organ.h"
#include "platform/platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

using benchsupport::BenchFolder;

// The widest organ (B = N = 15) and 320 bars whose columns change every
// few columns, so that runs of every length are folded.
void FullStore() {
  benchsupport::ConfigureWidestOrgan();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ClearWorkBar();
  tune::ResetTuneHeader();
  const int b = config::gDerived.ColumnBytes;
  for (int i = 0; i < tune::kMaxBars * 48; ++i)
    for (int k = 0; k < b; ++k)
      tune::gBarStore.Bytes[static_cast<size_t>(i * b + k)] =
          static_cast<uint8_t>((i / (1 + i % 5)) * 37 + k);
  tune::gTuneName = "BENCH";
  tune::gSavedBarCount = tune::kMaxBars;
}

void BM_SaveCompressedFullStore(benchmark::State& state) {
  BenchFolder folder;
  FullStore();
  long long size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::StartHeadlessForTest({"key y", "key n"});
    platform::InitGraph();
    state.ResumeTiming();
    organ::SaveCompressed();
    state.PauseTiming();
    size = static_cast<long long>(std::filesystem::file_size(folder.path / "BENCH.asc"));
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long long>(tune::gBarStore.Bytes.size()));
}
BENCHMARK(BM_SaveCompressedFullStore)->Unit(benchmark::kMillisecond);

// Onset errors of a play, in microseconds, in the order of the columns.
struct Onsets {
  std::vector<long long> errorUs;
};

struct TimingSynth : platform::OrganSynth {
  platform::OrganClock* clock = nullptr;
  platform::VirtualOrgan* organ = nullptr;
  Onsets* onsets = nullptr;
  platform::OrganSynth* forward = nullptr;  // MIDI out: the onset is when its bytes are out
  void ProgramChange(int, int) override {}
  void NoteOn(int channel, int note, int velocity) override {
    if (forward) forward->NoteOn(channel, note, velocity);
    onsets->errorUs.push_back(clock->NowUs() - organ->OnsetUs);
  }
  void NoteOff(int channel, int note) override {
    if (forward) forward->NoteOff(channel, note);
  }
  void ControlChange(int channel, int number, int value) override {
    if (forward) forward->ControlChange(channel, number, value);
  }
};

// Plays `columns` columns of random lengths (1 to 12 ticks of 10 ms) through
// a virtual organ on the clock; every column strikes a new note.
// With `midiOut`, the organ is MIDI out's and its messages go on to it.
Onsets Play(platform::OrganClock& clock, long long columns,
            platform::OrganSynth* midiOut = nullptr) {
  platform::VirtualOrgan organ;
  platform::OrganLayout layout;
  layout.PortBytes = 1;
  for (int k = 0; k < 8; ++k) {
    layout.Positions[k].Role = platform::PositionRole::Note;
    layout.Positions[k].Note = static_cast<int16_t>(60 + k);
    layout.Positions[k].MidiChannel = 0;
    layout.Positions[k].MidiNumber = static_cast<int16_t>(60 + k);
  }
  organ.MidiOut = midiOut != nullptr;
  platform::ChangeOrganLayout(organ, layout);
  Onsets onsets;
  TimingSynth synth;
  synth.clock = &clock;
  synth.organ = &organ;
  synth.onsets = &onsets;
  synth.forward = midiOut;
  organ.Clock = &clock;
  organ.Synth = &synth;
  organ.TickUs = 10000;
  std::mt19937 random(11);
  for (long long c = 0; c < columns; ++c) {
    platform::TakeOrganByte(
        organ, static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 12)(random)));
    platform::TakeOrganByte(organ, static_cast<uint8_t>(1 << (c % 8)));
  }
  return onsets;
}

void Report(benchmark::State& state, Onsets onsets) {
  std::vector<long long>& e = onsets.errorUs;
  if (e.empty()) return;
  const size_t tenth = std::max<size_t>(1, e.size() / 10);
  auto mean = [](auto from, auto to) {
    double sum = 0;
    for (auto i = from; i != to; ++i) sum += static_cast<double>(*i);
    return sum / static_cast<double>(to - from) / 1000.0;
  };
  const double drift = mean(e.end() - static_cast<long>(tenth), e.end()) -
                       mean(e.begin(), e.begin() + static_cast<long>(tenth));
  std::vector<long long> sorted = e;
  std::sort(sorted.begin(), sorted.end());
  state.counters["onsets"] = static_cast<double>(e.size());
  state.counters["median_ms"] = static_cast<double>(sorted[sorted.size() / 2]) / 1000.0;
  state.counters["p99_ms"] = static_cast<double>(sorted[sorted.size() * 99 / 100]) / 1000.0;
  state.counters["worst_ms"] = static_cast<double>(sorted.back()) / 1000.0;
  state.counters["over_2ms"] = static_cast<double>(
      std::count_if(sorted.begin(), sorted.end(), [](long long us) { return us > 2000; }));
  state.counters["drift_ms"] = drift;
}

// A clock whose waits wake up to 1 ms late, as a sleep does on a busy machine.
struct LateClock : platform::OrganClock {
  long long now = 0;
  std::mt19937 random{5};
  long long NowUs() override { return now; }
  void WaitUntilUs(long long when) override {
    now = std::max(now, when + std::uniform_int_distribution<long long>(0, 1000)(random));
  }
};

void BM_VirtualOrganTenMinutesSimulated(benchmark::State& state) {
  Onsets onsets;
  for (auto _ : state) {
    LateClock clock;
    onsets = Play(clock, 10 * 60 * 100 / 6);  // about ten minutes at 65 ms a column
  }
  Report(state, onsets);
}
BENCHMARK(BM_VirtualOrganTenMinutesSimulated)->Unit(benchmark::kMillisecond)->Iterations(1);

// The real scheduler on the machine's monotonic clock, paced between
// columns by the backend of the commands.
void BM_VirtualOrganRealTime(benchmark::State& state) {
  platform::Options options;
  platform::SetBackend(platform::StartCommandBackend(options));
  Onsets onsets;
  for (auto _ : state) onsets = Play(platform::RealOrganClock(), state.range(0));
  Report(state, onsets);
}
// About 20 seconds of music.
BENCHMARK(BM_VirtualOrganRealTime)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same in the window, whose waits pump its events and redraw it; only
// where there is a display.
void BM_VirtualOrganRealTimeInWindow(benchmark::State& state) {
  static platform::Options options;
  std::string error;
  platform::Backend* window = platform::StartWindowBackend(options, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    for (auto _ : state) {
    }
    return;
  }
  platform::SetBackend(window);
  Onsets onsets;
  for (auto _ : state) onsets = Play(platform::RealOrganClock(), state.range(0));
  Report(state, onsets);
  window->Shutdown(0);
  platform::SetBackend(platform::StartCommandBackend(options));
}
BENCHMARK(BM_VirtualOrganRealTimeInWindow)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

// MIDI out on the machine's monotonic clock: the error of each note on,
// taken when its bytes have been written to the target (a file here; a
// device or sequencer port takes them as quickly).
void BM_MidiOutRealTime(benchmark::State& state) {
  platform::Options options;
  platform::SetBackend(platform::StartCommandBackend(options));
  BenchFolder folder;
  std::string why;
  if (!platform::OpenMidiOut((folder.path / "out.mid").string(), why)) {
    state.SkipWithError(why.c_str());
    for (auto _ : state) {
    }
    return;
  }
  Onsets onsets;
  for (auto _ : state)
    onsets = Play(platform::RealOrganClock(), state.range(0), &platform::MidiOutSynth());
  platform::CloseMidiOut();
  Report(state, onsets);
}
// About 20 seconds of music.
BENCHMARK(BM_MidiOutRealTime)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
