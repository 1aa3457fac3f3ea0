// SPDX-License-Identifier: GPL-2.0-or-later
// Time and size of the book's cut files (SVG through libxml2, DXF through
// dxflib) for a full store of 320 bars: on the demo organ (41 keys) with a
// tune's worth of holes, and on an organ of 120 keys with half its keys on;
// beside them the G-code programs of --gcode for a punch and a laser.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "machine/gcode_program.h"
#include "platform/cut/cut_writer.h"
#include "platform/platform.h"
#include "printing/book_drawing.h"
#include "printing/book_in_force.h"
#include "printing/book_music.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace {

void FullStoreFor(bool wide) {
  platform::StartHeadlessForTest({});
  config::ResetConfig();
  config::ResetDerived();
  config::ResetProfile();
  config::OrganConfig& c = config::gConfig;
  if (wide) {
    config::SetPrinterDefaults(c);
    for (int p = 0; p < 72; ++p) config::TogglePosition(c, p);
    for (int p = 144; p < 192; ++p) config::TogglePosition(c, p);
    c.KeyplateHoles = 120;
    c.HoleWidthFactor = 3000;
    for (int k = 1; k <= 120; ++k) c.KeyPositions[k - 1] = static_cast<int16_t>(k);
  } else {
    std::ifstream in(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo/TUNEWERK.CON",
                     std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    config::DecodeConfig(bytes.data(), bytes.size(), c);
  }
  config::CountConfiguration();
  config::DeriveTables();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ResetTuneHeader();
  tune::gTuneHeader.Title = "Bench";
  // Wide: every byte a mix of on and off keys; demo: notes held three or
  // four columns, a few at a time, as a tune has them.
  const int b = config::gDerived.ColumnBytes;
  for (size_t i = 0; i < tune::gBarStore.Bytes.size(); ++i) {
    const size_t column = i / b, byte = i % b;
    tune::gBarStore.Bytes[i] =
        wide ? static_cast<uint8_t>(((column / 3) * 131 + byte * 17) & 0x55)
             : ((column / 4 + byte) % 5 == 0 ? static_cast<uint8_t>(1u << ((column / 4) % 8)) : 0);
  }
}

void CutFile(benchmark::State& state, platform::cut::Format format) {
  FullStoreFor(state.range(0) != 0);
  const printing::BookGeometry g = printing::BookGeometryInForce();
  const printing::BookMusic music = printing::StoredMusic(1, tune::gBarStore.BarCapacity);
  const printing::CutInput input{
      "Bench", printing::TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks)};
  std::vector<uint8_t> bytes;
  size_t holes = 0;
  for (auto _ : state) {
    const platform::cut::Drawing drawing = printing::BuildCutDrawing(g, music, input);
    holes = drawing.paths.size();
    std::string error;
    if (!platform::cut::MakeCutFile(drawing, format, bytes, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["paths"] = static_cast<double>(holes);
  state.counters["keys"] = static_cast<double>(g.Tracks);
}

void BM_CutSvgFullStore(benchmark::State& state) {
  CutFile(state, platform::cut::Format::Svg);
}
void BM_CutDxfFullStore(benchmark::State& state) {
  CutFile(state, platform::cut::Format::Dxf);
}
// Arg 0: the demo organ; 1: 120 keys.
BENCHMARK(BM_CutSvgFullStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutDxfFullStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The program as --gcode makes it and writes it, for the machine's kind.
void Gcode(benchmark::State& state, config::MachineKind kind) {
  FullStoreFor(state.range(0) != 0);
  const printing::BookGeometry g = printing::BookGeometryInForce();
  const printing::BookMusic music = printing::StoredMusic(1, tune::gBarStore.BarCapacity);
  config::MachineProfile profile;
  profile.Kind = kind;
  profile.Power = {300, true, 1};
  profile.Feed = {600, true, 1};
  const machine::Machine m = machine::ResolveMachine(profile);
  const machine::ProgramInput input{
      "Bench", printing::TrackNames(config::gConfig, config::gDerived, config::gProfile, g.Tracks)};
  size_t bytes = 0, lines = 0;
  for (auto _ : state) {
    const machine::Program program = machine::MakeProgram(m, g, music, input);
    bytes = machine::ProgramText(program).size();
    lines = program.Lines.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["keys"] = static_cast<double>(g.Tracks);
}

void BM_GcodePunchFullStore(benchmark::State& state) {
  Gcode(state, config::MachineKind::Punch);
}
void BM_GcodeLaserFullStore(benchmark::State& state) {
  Gcode(state, config::MachineKind::Laser);
}
BENCHMARK(BM_GcodePunchFullStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GcodeLaserFullStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
