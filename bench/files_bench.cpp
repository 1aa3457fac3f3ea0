// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer and its readers on hostile input: wildcard matching of many
// stars against long names, a key of the document viewer on a document of one
// very long line, and a list file of many lines opened by the picker.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "files/picker.h"
#include "platform/dos_files.h"
#include "platform/platform.h"
#include "screen/document_viewer.h"

namespace {

struct BenchFolder : benchsupport::BenchFolder {
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
};

// Six stars against a 60-character name that does not match.
void BM_MatchManyStars(benchmark::State& state) {
  const std::string pattern = "*a*a*a*a*a*a*b.exp";
  const std::string name = std::string(60, 'a') + ".exp";
  for (auto _ : state) benchmark::DoNotOptimize(platform::MatchesPattern(pattern, name));
}
BENCHMARK(BM_MatchManyStars)->Unit(benchmark::kMicrosecond);

// FindFiles over a folder of 1,000 files with 60-character names.
void BM_FindFilesManyStars(benchmark::State& state) {
  BenchFolder folder;
  for (int i = 0; i < 1000; ++i) folder.Write(std::string(56, 'a') + std::to_string(1000 + i), "");
  platform::SetWorkingFolder(folder.path.string());
  for (auto _ : state) benchmark::DoNotOptimize(platform::FindFiles("*a*a*a*a*a*a*b"));
}
BENCHMARK(BM_FindFilesManyStars)->Unit(benchmark::kMillisecond);

// Keys of the document viewer on the largest document it reads (4 MiB, one
// line with no end): the document is read once, then each key shows a page.
void BM_DocumentViewerKeys(benchmark::State& state) {
  BenchFolder folder;
  folder.Write("TUNEWERK.doc", std::string(4 * 1024 * 1024 - 16, 'x'));
  const int keys = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> script(static_cast<size_t>(keys), "key Down");
    script.emplace_back("key Esc");
    platform::StartHeadlessForTest(script);
    platform::SetWorkingFolder(folder.path.string());
    state.ResumeTiming();
    screen::ShowDocument("TUNEWERK.doc", false);
  }
  state.counters["keys"] = keys;
}
BENCHMARK(BM_DocumentViewerKeys)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

// The picker's keys on a list of 30,000 lines (the most it shows).
void BM_PickerKeysOnALongList(benchmark::State& state) {
  BenchFolder folder;
  std::string list;
  for (int i = 0; i < 30000; ++i) list += "TUNE" + std::to_string(10000 + i).substr(1) + ".ASC\r\n";
  folder.Write("TEMPDIRA", list);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> script(100, "key PgDn");
    script.emplace_back("key Esc");
    platform::StartHeadlessForTest(script);
    platform::SetWorkingFolder(folder.path.string());
    files::ResetPickers();
    state.ResumeTiming();
    benchmark::DoNotOptimize(files::PickFromList(files::gCompressedToPlay));
  }
}
BENCHMARK(BM_PickerKeysOnALongList)->Unit(benchmark::kMillisecond);

}  // namespace
