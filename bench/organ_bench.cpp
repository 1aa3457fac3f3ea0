// SPDX-License-Identifier: GPL-2.0-or-later
// The compressed save of a full store, and how closely the virtual organ
// keeps its schedule: the onset error of every column against the time it
// was due (median and worst, in ms) and the drift between the first and the
// last minute of a long play, simulated over ten minutes of music and
// measured in real time on the machine's clock; and the same for MIDI out.
// Then the organ as heard: its sound recorded through FluidSynth's file
// driver, which takes sound at a real output's pace, and every stroke found
// in the recording against the time it was due.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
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
#include "platform/organ/synth_module.h"
#include "platform/organ/virtual_organ.h"
#include "platform/platform.h"
#include "support/sound_onsets.h"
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

// The messages passed on as they come, untimed: the organ as it sounded
// while it was paced on the machine's clock, for comparison.
struct AtOnceSynth : platform::OrganSynth {
  platform::OrganSynth* to = nullptr;
  void ProgramChange(int channel, int program) override { to->ProgramChange(channel, program); }
  void NoteOn(int channel, int note, int velocity) override { to->NoteOn(channel, note, velocity); }
  void NoteOff(int channel, int note) override { to->NoteOff(channel, note); }
  void ControlChange(int channel, int number, int value) override {
    to->ControlChange(channel, number, value);
  }
};

// Plays `seconds` of music on the output of the file driver: a claves
// stroke in every other column, the stroke's column 1 to 12 ticks long, the
// rest between strokes 12 to 20 ticks, so that each stroke rises out of
// silence. On the output's clock with each message timed (ownClock),
// or on the machine's with the messages sounded as they come. The errors
// are each stroke's lateness less the least one, the constant latency.
void PlayHeard(benchmark::State& state, bool ownClock, long long seconds) {
  platform::Options options;
  platform::SetBackend(platform::StartCommandBackend(options));
  BenchFolder folder;
  const std::filesystem::path recording = folder.path / "heard.raw";
  std::string why;
  std::unique_ptr<platform::OrganSynth> synth =
      platform::OpenAudioSynth("file", recording.c_str(), why);
  const long long openedUs = platform::RealOrganClock().NowUs();  // the output's start
  if (!synth) {
    state.SkipWithError(why.c_str());
    for (auto _ : state) {
    }
    return;
  }
  AtOnceSynth atOnce;
  atOnce.to = synth.get();
  platform::VirtualOrgan organ;
  platform::OrganLayout layout;
  layout.PortBytes = 1;
  layout.Positions[0].Role = platform::PositionRole::Drum;
  layout.Positions[0].Note = testsupport::kClaves;
  layout.Positions[0].LengthUs = 20000;
  platform::ChangeOrganLayout(organ, layout);
  organ.Clock = ownClock ? synth->OwnClock() : &platform::RealOrganClock();
  organ.Synth = ownClock ? synth.get() : static_cast<platform::OrganSynth*>(&atOnce);
  // Ticks of 7 ms, so that the columns fall on every place of the file
  // driver's periods of 10 ms, which its timer keeps on the machine's
  // clock, as they do on a real output's.
  organ.TickUs = 7000;
  // The output's time of a time of the organ's clock: the machine's clock
  // counts from long before the output started.
  const long long toOutputUs = ownClock ? 0 : -openedUs;
  std::vector<long long> dueUs;
  std::mt19937 random(17);
  auto column = [&](int ticks, int bits) {
    platform::TakeOrganByte(organ, static_cast<uint8_t>(ticks));
    platform::TakeOrganByte(organ, static_cast<uint8_t>(bits));
  };
  for (auto _ : state) {
    column(10, 0);  // the lead-in
    const long long endUs = organ.HoldEndUs + seconds * 1000000;
    while (organ.HoldEndUs < endUs) {
      column(std::uniform_int_distribution<int>(1, 12)(random), 1);
      dueUs.push_back(organ.OnsetUs + toOutputUs);
      column(std::uniform_int_distribution<int>(12, 20)(random), 0);
    }
    column(1, 0);
    platform::WaitOrganUntil(organ, organ.HoldEndUs + 300000);
  }
  synth.reset();  // the recording complete
  const std::vector<long long> onsets = testsupport::StrokeOnsets(recording);
  if (onsets.size() != dueUs.size()) {
    state.SkipWithError(
        ("found " + std::to_string(onsets.size()) + " strokes of " + std::to_string(dueUs.size()))
            .c_str());
    return;
  }
  Onsets late;
  for (size_t i = 0; i < onsets.size(); ++i)
    late.errorUs.push_back(onsets[i] * 1000000 / testsupport::kSoundRate - dueUs[i]);
  const long long latencyUs = *std::min_element(late.errorUs.begin(), late.errorUs.end());
  for (long long& e : late.errorUs) e -= latencyUs;
  const long long blockUs = testsupport::kSoundBlockFrames * 1000000 / testsupport::kSoundRate;
  state.counters["latency_ms"] = static_cast<double>(latencyUs) / 1000.0;
  state.counters["over_block"] = static_cast<double>(std::count_if(
      late.errorUs.begin(), late.errorUs.end(), [&](long long us) { return us > blockUs; }));
  Report(state, late);
}

// Five minutes of music on the output's own clock, every message timed.
void BM_VirtualOrganHeardOnTheOutputsClock(benchmark::State& state) {
  PlayHeard(state, true, state.range(0));
}
BENCHMARK(BM_VirtualOrganHeardOnTheOutputsClock)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A minute of the same on the machine's clock, the messages sounded as they
// come: how the organ sounded before it kept the output's time.
void BM_VirtualOrganHeardOnTheMachinesClock(benchmark::State& state) {
  PlayHeard(state, false, state.range(0));
}
BENCHMARK(BM_VirtualOrganHeardOnTheMachinesClock)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
