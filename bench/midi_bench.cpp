// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI conversion: a large format-1 file of 16 tracks (51,200 notes) read and
// converted in-process, per MIDI event, and `--convert` as a whole process
// beside midicsv (a C MIDI-to-text converter) on the same file; then one
// process per file on small files, as a folder of tunes is converted or
// described (--convert, --info), where the start of a process is most of the
// time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "midi/convert_song.h"
#include "midi/midi_reader.h"
#include "midi/midi_settings.h"
#include "platform/safe_save.h"

namespace {

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 3200;
constexpr int kTicksPerQuarter = 480;

void PutVlq(std::string& out, uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  out += bytes;
}

void PutBig(std::string& out, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Track t plays sixteenths and eighths on channel t in running status, ends
// them with note-offs on odd tracks and with velocity 0 on even ones, and has
// a controller now and then; the first track also holds the signatures.
std::string LargeSong() {
  std::string file = "MThd";
  PutBig(file, 6, 4);
  PutBig(file, 1, 2);
  PutBig(file, kTracks, 2);
  PutBig(file, kTicksPerQuarter, 2);
  for (int t = 0; t < kTracks; ++t) {
    std::string track;
    if (t == 0)
      track += std::string("\x00\xFF\x58\x04\x04\x02\x18\x08\x00\xFF\x59\x02\x00\x00", 14);
    const bool noteOffs = t % 2 == 1;
    const int channel = t;
    uint32_t rest = 0;
    for (int n = 0; n < kNotesPerTrack; ++n) {
      const int note = 44 + (n * 7 + t * 5) % 41;
      const uint32_t length = (n + t) % 3 == 0 ? 240 : 120;
      PutVlq(track, rest);
      track += static_cast<char>(0x90 | channel);
      track += static_cast<char>(note);
      track += static_cast<char>(64 + n % 40);
      PutVlq(track, length - 10);
      track += static_cast<char>((noteOffs ? 0x80 : 0x90) | channel);
      track += static_cast<char>(note);
      track += static_cast<char>(noteOffs ? 64 : 0);
      rest = 10;
      if (n % 64 == 0) {
        PutVlq(track, 0);
        track += static_cast<char>(0xB0 | channel);
        track += "\x07\x64";
        rest = 10;
      }
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    file += "MTrk";
    PutBig(file, static_cast<uint32_t>(track.size()), 4);
    file += track;
  }
  return file;
}

// The demo organ's note map: MIDI 84 down to 48 on organ notes 1 to 37, and
// 47 down to 44 an octave higher.
midi::MidiSettings DemoMap() {
  midi::MidiSettings s;
  s.MidiColumnBytes = 6;
  s.Reserved = 56;
  for (int m = 44; m <= 84; ++m)
    s.NoteMap[midi::NoteMapEntryOf(m) - 1] = static_cast<uint8_t>(m >= 48 ? 85 - m : 73 - m);
  return s;
}

const std::string& Song() {
  static const std::string song = LargeSong();
  return song;
}

const uint8_t* SongBytes() {
  return reinterpret_cast<const uint8_t*>(Song().data());
}

void SetPerEvent(benchmark::State& state, size_t events) {
  state.counters["events"] = static_cast<double>(events);
  state.counters["per_event"] = benchmark::Counter(
      static_cast<double>(events),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MidiReadLargeFile(benchmark::State& state) {
  midi::MidiSong song;
  midi::MidiReadError error;
  for (auto _ : state) {
    if (!midi::ReadMidi(SongBytes(), Song().size(), song, error)) state.SkipWithError("unread");
    benchmark::DoNotOptimize(song.Notes.data());
  }
  SetPerEvent(state, song.Notes.size());
}
BENCHMARK(BM_MidiReadLargeFile)->Unit(benchmark::kMillisecond);

void BM_MidiReadAndConvertLargeFile(benchmark::State& state) {
  const midi::MidiSettings settings = DemoMap();
  midi::MidiSong song;
  midi::MidiReadError error;
  midi::ConversionResult result;
  for (auto _ : state) {
    if (!midi::ReadMidi(SongBytes(), Song().size(), song, error) ||
        !midi::ConvertSong(song, {&settings, 48, 0}, result))
      state.SkipWithError("not converted");
    benchmark::DoNotOptimize(result.Columns.data());
  }
  SetPerEvent(state, song.Notes.size());
  state.counters["columns"] = static_cast<double>(result.ColumnsTotal);
}
BENCHMARK(BM_MidiReadAndConvertLargeFile)->Unit(benchmark::kMillisecond);

// The same with --restrike: each note-on looks back over the columns of its
// gap, so the cost per event should stay that of the plain conversion.
void BM_MidiReadAndConvertLargeFileRestruck(benchmark::State& state) {
  const midi::MidiSettings settings = DemoMap();
  midi::ConversionSetup setup{&settings, 48, 0};
  setup.Restrike = true;
  setup.RestrikeGap = 2;
  midi::MidiSong song;
  midi::MidiReadError error;
  midi::ConversionResult result;
  for (auto _ : state) {
    if (!midi::ReadMidi(SongBytes(), Song().size(), song, error) ||
        !midi::ConvertSong(song, setup, result))
      state.SkipWithError("not converted");
    benchmark::DoNotOptimize(result.Columns.data());
  }
  SetPerEvent(state, song.Notes.size());
  state.counters["restruck"] = static_cast<double>(result.Counts.Restruck);
  state.counters["merged"] = static_cast<double>(result.Counts.Merged);
}
BENCHMARK(BM_MidiReadAndConvertLargeFileRestruck)->Unit(benchmark::kMillisecond);

// A working folder with the demo organ, its note map and the large file,
// made in the benchmark's process and removed when it is done.
struct ProcessFolder {
  std::filesystem::path path;
  ProcessFolder() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tunewerk-bench-midi-XXXXXX").string();
    path = mkdtemp(pattern.data());
    fs::copy_file(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo/TUNEWERK.CON",
                  path / "TUNEWERK.CON");
    const auto map = midi::EncodeMidiSettings(DemoMap());
    std::ofstream(path / "Midiconv.set", std::ios::binary)
        .write(reinterpret_cast<const char*>(map.data()), map.size());
    std::ofstream(path / "large.mid", std::ios::binary) << Song();
    std::ofstream(path / "TEMPDIRE");
  }
  ~ProcessFolder() { std::filesystem::remove_all(path); }
};

// Runs a program to its end in the folder, its output to /dev/null.
bool RunInFolder(const ProcessFolder& folder, const std::vector<std::string>& args) {
  return benchsupport::ExitedWith(benchsupport::RunInFolder(folder.path, args), 0);
}

void BM_ConvertCommandProcess(benchmark::State& state) {
  const ProcessFolder folder;
  for (auto _ : state)
    if (!RunInFolder(folder, {TUNEWERK_BINARY, "--convert", "large.mid"}))
      state.SkipWithError("failed");
  SetPerEvent(state, kTracks * kNotesPerTrack * 2);
}
BENCHMARK(BM_ConvertCommandProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidicsvProcess(benchmark::State& state) {
  const ProcessFolder folder;
  for (auto _ : state)
    if (!RunInFolder(folder, {"midicsv", "large.mid"}))
      state.SkipWithError("midicsv is not installed");
  SetPerEvent(state, kTracks * kNotesPerTrack * 2);
}
BENCHMARK(BM_MidicsvProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// A format-0 tune of `notes` eighth notes (96 ticks a quarter) in the demo
// organ's range, in 4/4: a few hundred bytes, as most tunes to convert are.
std::string SmallSong(int notes, int seed) {
  std::string track("\x00\xFF\x58\x04\x04\x02\x18\x08", 8);
  for (int n = 0; n < notes; ++n) {
    const int note = 55 + (n * 5 + seed * 3) % 29;
    PutVlq(track, n == 0 ? 0 : 4);
    track += static_cast<char>(0x90);
    track += static_cast<char>(note);
    track += static_cast<char>(80);
    PutVlq(track, 44);
    track += static_cast<char>(0x80);
    track += static_cast<char>(note);
    track += static_cast<char>(0);
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  std::string file = "MThd";
  PutBig(file, 6, 4);
  PutBig(file, 0, 2);
  PutBig(file, 1, 2);
  PutBig(file, 96, 2);
  file += "MTrk";
  PutBig(file, static_cast<uint32_t>(track.size()), 4);
  return file + track;
}

// The demo tune and seven small tunes of 64 to 256 notes beside the large file.
std::vector<std::string> SmallFiles(const ProcessFolder& folder) {
  std::vector<std::string> names{"daisy.mid"};
  std::filesystem::copy_file(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo/daisy.mid",
                             folder.path / "daisy.mid");
  for (int k = 1; k <= 7; ++k) {
    names.push_back("tune" + std::to_string(k) + ".mid");
    std::ofstream(folder.path / names.back(), std::ios::binary) << SmallSong(32 * k + 32, k);
  }
  return names;
}

// One process of command + file for each file; false when one fails.
bool RunEach(const ProcessFolder& folder, const std::vector<std::string>& files,
             const std::vector<std::string>& command) {
  for (const std::string& file : files) {
    std::vector<std::string> args = command;
    args.push_back(file);
    if (!RunInFolder(folder, args)) return false;
  }
  return true;
}

void SetPerProcess(benchmark::State& state, size_t files) {
  state.counters["files"] = static_cast<double>(files);
  state.counters["per_process"] =
      benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Each small file handed to a process of its own running command + file;
// per_process is the time of one such process.
void SmallFilesOneProcessEach(benchmark::State& state, const std::vector<std::string>& command,
                              const char* failure) {
  const ProcessFolder folder;
  const std::vector<std::string> files = SmallFiles(folder);
  for (auto _ : state)
    if (!RunEach(folder, files, command)) {
      state.SkipWithError(failure);
      break;
    }
  SetPerProcess(state, files.size());
}

// Each file converted, its music file saved (and synced) and put at the head
// of the list, as `for f in *.mid` would.
void BM_ConvertSmallFilesOneProcessEach(benchmark::State& state) {
  SmallFilesOneProcessEach(state, {TUNEWERK_BINARY, "--convert"}, "failed");
}
BENCHMARK(BM_ConvertSmallFilesOneProcessEach)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each file described by --info: the start of a batch command and the read
// of a file, nothing written.
void BM_InfoSmallFilesOneProcessEach(benchmark::State& state) {
  SmallFilesOneProcessEach(state, {TUNEWERK_BINARY, "--info"}, "failed");
}
BENCHMARK(BM_InfoSmallFilesOneProcessEach)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidicsvSmallFilesOneProcessEach(benchmark::State& state) {
  SmallFilesOneProcessEach(state, {"midicsv"}, "midicsv is not installed");
}
BENCHMARK(BM_MidicsvSmallFilesOneProcessEach)->Unit(benchmark::kMillisecond)->UseRealTime();

// One process converting a folder of MIDI files whose names are too long for
// music files (song_number_0001.mid ...), so that each gets a made name and
// most a ~N: the time a file (per_file) should stay the same from 250 files
// to 4,000, as naming them scans the folder once and registers them in one
// rewrite of the music file list.
void BM_ConvertManyFilesOneProcess(benchmark::State& state) {
  namespace fs = std::filesystem;
  const ProcessFolder folder;
  const int files = static_cast<int>(state.range(0));
  std::vector<std::string> args = {TUNEWERK_BINARY, "--convert"};
  for (int k = 0; k < files; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "song_number_%04d.mid", k);
    std::ofstream(folder.path / name, std::ios::binary) << SmallSong(16, k % 7 + 1);
    args.push_back(name);
  }
  for (auto _ : state) {
    if (!RunInFolder(folder, args)) {
      state.SkipWithError("failed");
      break;
    }
    state.PauseTiming();
    for (const auto& entry : fs::directory_iterator(folder.path))
      if (entry.path().extension() == ".exp") fs::remove(entry.path());
    state.ResumeTiming();
  }
  state.counters["files"] = files;
  state.counters["per_file"] = benchmark::Counter(
      files, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertManyFilesOneProcess)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one conversion's save costs on this disc: a music file's few kilobytes
// through the safe save (written, synced, renamed into place), in the same
// folder. --convert's figure less midicsv's is held against this.
void BM_OneFileSync(benchmark::State& state) {
  const ProcessFolder folder;
  const std::string path = (folder.path / "SAVED.exp").string();
  const std::string bytes(4096, 'x');
  for (auto _ : state)
    if (platform::SaveFile(path, bytes.data(), bytes.size()) != 0) {
      state.SkipWithError("the save failed");
      break;
    }
}
BENCHMARK(BM_OneFileSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
