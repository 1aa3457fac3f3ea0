// SPDX-License-Identifier: GPL-2.0-or-later
// The memory a headless script takes in a run: the peak resident size of the
// real program with a long script against the same run with a short one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;

// The peak resident kilobytes of one headless run: two keys for the start-up
// pages and Q, then `extra` lines the run never gets to.
long PeakKilobytes(const fs::path& folder, long extra) {
  {
    std::ofstream script(folder / "script.txt");
    script << "key x\nkey x\nkey q\n";
    const char* lines[] = {"key x\n", "move 100 200\n", "type Waltz\n", "click 5 6 left\n"};
    for (long i = 0; i < extra; ++i) script << lines[i % 4];
  }
  rusage usage{};
  benchsupport::RunInFolder(folder, {TUNEWERK_BINARY, "--headless", "--script", "script.txt"},
                            &usage);
  return usage.ru_maxrss;
}

void BM_ScriptMemoryPerLine(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "tunewerk-bench-script";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo", folder,
           fs::copy_options::recursive);
  const long lines = state.range(0);
  long base = 0, full = 0;
  for (auto _ : state) {
    base = PeakKilobytes(folder, 0);
    full = PeakKilobytes(folder, lines);
  }
  state.counters["bytes_a_line"] = static_cast<double>(full - base) * 1024 / lines;
  state.counters["script_MB"] = static_cast<double>(fs::file_size(folder / "script.txt")) / 1e6;
  fs::remove_all(folder);
}
BENCHMARK(BM_ScriptMemoryPerLine)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
