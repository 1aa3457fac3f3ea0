// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up to the main menu (the real program, headless), the start of a
// command without the screens, and a full-screen redraw of text and boxes.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "screen/text.h"

namespace {

// One headless run from start to the main menu: the information page takes two
// keys, the script is then used up and the program ends with code 3.
void BM_StartToMainMenu(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "tunewerk-bench-start";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo", folder,
           fs::copy_options::recursive);
  std::ofstream(folder / "script.txt") << "key x\nkey x\n";
  for (auto _ : state) {
    const int status = benchsupport::RunInFolder(
        folder, {TUNEWERK_BINARY, "--headless", "--script", "script.txt"});
    if (!benchsupport::ExitedWith(status, 3)) state.SkipWithError("no main menu");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

// A command without the screens, from exec to exit: it loads no window library.
// The tune does not exist, so the run is the start and the way out.
void BM_CommandStart(benchmark::State& state) {
  const std::string folder = std::filesystem::temp_directory_path() / "tunewerk-bench-command";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    const int status = benchsupport::RunInFolder(folder, {TUNEWERK_BINARY, "--compress", "NOTUNE"});
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) state.SkipWithError("did not run");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CommandStart)->Unit(benchmark::kMillisecond);

// Every cell of the screen written once with WriteAt, and a box over it all.
void Redraw(bool graphics, benchmark::State& state) {
  platform::StartHeadlessForTest({});
  if (graphics) platform::InitGraph();
  const std::string row(80, 'M');
  for (auto _ : state) {
    for (int r = 0; r < 25; ++r) screen::WriteAt(row, 0, r, 15);
    screen::DrawBox(0, 0, 79, 24, 2);
  }
}

void BM_RedrawTextScreen(benchmark::State& state) {
  Redraw(false, state);
}
void BM_RedrawGraphicsScreen(benchmark::State& state) {
  Redraw(true, state);
}
BENCHMARK(BM_RedrawTextScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawGraphicsScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
