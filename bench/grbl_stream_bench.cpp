// SPDX-License-Identifier: GPL-2.0-or-later
// The live feed's streaming rate against the GRBL stand-in on a
// pseudo-terminal: lines a second for a punch's program of 1000 holes, one
// line for each ok and with the 128-byte buffer kept full.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/grbl_feed.h"
#include "support/grbl_stand_in.h"

namespace {

machine::Program PunchProgram(int holes) {
  machine::Program p;
  p.Holes = holes;
  p.Lines = {{"G21 G90", 0}};
  for (int h = 1; h <= holes; ++h) {
    p.Lines.push_back({"; hole " + std::to_string(h) + ": bar " + std::to_string(h / 48 + 1) +
                           " col " + std::to_string(h % 48 + 1) + " track " +
                           std::to_string(h % 20 + 1),
                       h});
    p.Lines.push_back(
        {"G0 X" + std::to_string(h * 3) + ".25 Y" + std::to_string(h % 20 * 5) + ".5", h});
    p.Lines.push_back({"M100", h});
  }
  return p;
}

void BM_GrblStream(benchmark::State& state) {
  testsupport::GrblStandIn grbl;
  if (!grbl.Ready()) return state.SkipWithError("no pseudo-terminal");
  machine::FeedSettings settings;
  settings.BufferFlow = state.range(0) != 0;
  const int holes = 1000;
  const machine::Program program = PunchProgram(holes);
  const size_t lines = machine::FeedItems(program, 1).size();
  // The feed's own lines (its progress, its summary) would bury the figures.
  const int out = dup(1), err = dup(2), null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  dup2(null, 2);
  int code = 0;
  for (auto _ : state) code = machine::FeedMachine(grbl.Name(), program, settings, 1);
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(out, 1);
  dup2(err, 2);
  close(out);
  close(err);
  close(null);
  if (code != 0) state.SkipWithError("the feed stopped");
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["most_held"] = static_cast<double>(grbl.MostHeld());
}

// Arg 0: one line for each ok; 1: flow = buffer.
BENCHMARK(BM_GrblStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
