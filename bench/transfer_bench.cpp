// SPDX-License-Identifier: GPL-2.0-or-later
// Import from another organ: a tune of 320 bars for an organ of 120 places
// (15 column bytes) rewritten for the demo organ in-process, densely and as
// music usually is, and `--import` as a whole process on the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "transfer/column_layout.h"
#include "transfer/routing.h"

namespace {

constexpr int kBars = 320;
constexpr int kColumns = kBars * 48;

// The other organ: notes 0 to 71 and all 48 controls, 120 places.
transfer::KeyMap OtherOrgan() {
  transfer::KeyMap map{};
  for (int p = 0; p < 72; ++p) map[p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  for (int p = 144; p < 192; ++p) map[p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  return map;
}

transfer::KeyMap DemoOrgan() {
  transfer::KeyMap map{};
  for (int p = 5; p <= 41; ++p) map[p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  for (int p = 144; p <= 147; ++p) map[p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  return map;
}

// The header and 15,360 columns of 15 bytes: every other place sounding
// (dense), or a chord of four notes and a control moving through (sparse).
std::string MusicFile(bool dense) {
  std::string file(385, '\0');
  for (int i = 62; i < 382; ++i) file[i] = 7;
  for (int c = 0; c < kColumns; ++c) {
    std::string column(15, '\0');
    if (dense) {
      for (int k = 0; k < 15; ++k) column[k] = static_cast<char>(c % 2 ? 0xAA : 0x55);
    } else {
      for (int n : {c % 40, 10 + c % 40, 20 + c % 30, 40, 72 + c % 48})
        column[n / 8] = static_cast<char>(column[n / 8] | (1 << (n % 8)));
    }
    file += column;
  }
  return file;
}

void Convert(benchmark::State& state, bool dense) {
  const std::string file = MusicFile(dense);
  transfer::RoutingTable table{};
  transfer::AutoFillRouting(OtherOrgan(), DemoOrgan(), table);
  transfer::ImportedMusic music;
  for (auto _ : state) {
    transfer::ConvertOtherColumns(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                  OtherOrgan(), table, 6, music);
    benchmark::DoNotOptimize(music.Bytes.data());
  }
  state.counters["columns"] = kColumns;
  state.counters["per_column"] = benchmark::Counter(
      kColumns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ImportDenseTune(benchmark::State& state) {
  Convert(state, true);
}
BENCHMARK(BM_ImportDenseTune)->Unit(benchmark::kMicrosecond);

void BM_ImportSparseTune(benchmark::State& state) {
  Convert(state, false);
}
BENCHMARK(BM_ImportSparseTune)->Unit(benchmark::kMicrosecond);

void BM_AutoFill(benchmark::State& state) {
  const transfer::KeyMap other = OtherOrgan(), mine = DemoOrgan();
  transfer::RoutingTable table{};
  for (auto _ : state) {
    transfer::AutoFillRouting(other, mine, table);
    benchmark::DoNotOptimize(table.data());
  }
}
BENCHMARK(BM_AutoFill);

// A working folder with the demo organ and, beside it, the other organ's
// configuration and its tune; removed when the benchmark is done.
struct ProcessFolder {
  std::filesystem::path root, work;
  ProcessFolder() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tunewerk-bench-import-XXXXXX").string();
    root = mkdtemp(pattern.data());
    work = root / "work";
    fs::create_directories(work);
    fs::copy_file(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo/TUNEWERK.CON",
                  work / "TUNEWERK.CON");
    std::string config(360, '\0');
    const transfer::KeyMap other = OtherOrgan();
    for (int i = 0; i < 24; ++i) config[21 + i] = static_cast<char>(other[i]);
    std::ofstream(root / "other.con", std::ios::binary) << config;
    std::ofstream(root / "long.exp", std::ios::binary) << MusicFile(false);
    std::ofstream(work / "TEMPDIRE");
  }
  ~ProcessFolder() { std::filesystem::remove_all(root); }
};

bool RunInFolder(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return benchsupport::ExitedWith(benchsupport::RunInFolder(folder, args), 0);
}

void BM_ImportCommandProcess(benchmark::State& state) {
  const ProcessFolder folder;
  const std::string other = (folder.root / "other.con").string();
  const std::string music = (folder.root / "long.exp").string();
  for (auto _ : state)
    if (!RunInFolder(folder.work, {TUNEWERK_BINARY, "--import", "--auto-fill", other, music}))
      state.SkipWithError("failed");
  state.counters["columns"] = kColumns;
}
BENCHMARK(BM_ImportCommandProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
