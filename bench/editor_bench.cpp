// SPDX-License-Identifier: GPL-2.0-or-later
// The editing screen: a whole redraw (DrawEditingScreen + DrawNotes) of a bar
// with every position of the organ set in every column, for the demo organ
// and the widest organ (120 positions), and one click from the release of the
// button to its glyph on the screen.
#include <benchmark/benchmark.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <string>

#include "config/derived.h"
#include "config/organ_config.h"
#include "editor/editing_screen.h"
#include "editor/editor_state.h"
#include "editor/note_entry.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

enum class Organ { Demo, Widest };

bool UseOrgan(Organ organ) {
  platform::StartHeadlessForTest({});
  platform::InitGraph();
  config::ResetConfig();
  config::ResetDerived();
  if (organ == Organ::Demo) {
    std::ifstream in(std::string(TUNEWERK_SOURCE_DIR) + "/examples/demo/TUNEWERK.CON",
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() != config::kConfigRecordSize) return false;
    config::DecodeConfig(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                         config::gConfig);
  } else {
    for (int p = 0; p <= 71; ++p) config::TogglePosition(config::gConfig, p);
    for (int p = 144; p <= 191; ++p) config::TogglePosition(config::gConfig, p);
    config::gConfig.ShadowStaves = '3';
  }
  config::CountConfiguration();
  config::DeriveTables();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ResetTuneHeader();
  tune::ClearWorkBar();
  editor::ResetEditorState();
  editor::MakeGlyphs();
  return true;
}

// Every position the organ has, in every column of the bar.
void FillWorkBar() {
  for (int c = 0; c < tune::kBarColumns; ++c) tune::gWorkBar[c] = config::gDerived.UsedPositionMask;
}

// A bar as tunes have them: a melody note, a chord of three and a control in
// every column.
void TypicalWorkBar() {
  const int span = config::gDerived.NoteSpan;
  auto set = [](int c, int p) { tune::gWorkBar[c][p / 8] |= static_cast<uint8_t>(1u << (p % 8)); };
  for (int c = 0; c < tune::kBarColumns; ++c) {
    set(c, c % 12);
    for (int p : {span - 12, span - 8, span - 5}) set(c, p);
    set(c, span);
  }
}

void Redraw(benchmark::State& state, Organ organ, bool full = true) {
  if (!UseOrgan(organ)) {
    state.SkipWithError("no demo configuration");
    return;
  }
  if (full)
    FillWorkBar();
  else
    TypicalWorkBar();
  for (auto _ : state) {
    editor::DrawEditingScreen();
    editor::DrawNotes();
  }
  int glyphs = 0;
  // The bar's columns and the legend column, which shows the used-position mask.
  for (int c = 0; c < tune::kBarColumns; ++c)
    for (uint8_t byte : tune::gWorkBar[c]) glyphs += std::popcount(byte);
  for (uint8_t byte : config::gDerived.UsedPositionMask) glyphs += std::popcount(byte);
  state.counters["glyphs"] = glyphs;
}

void BM_RedrawDemoOrganFullBar(benchmark::State& state) {
  Redraw(state, Organ::Demo);
}
void BM_RedrawDemoOrganTypicalBar(benchmark::State& state) {
  Redraw(state, Organ::Demo, false);
}
void BM_RedrawWidestOrganFullBar(benchmark::State& state) {
  Redraw(state, Organ::Widest);
}
BENCHMARK(BM_RedrawDemoOrganFullBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawDemoOrganTypicalBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawWidestOrganFullBar)->Unit(benchmark::kMicrosecond);

// A click as the editor loop handles it once the buttons are up: a left
// click sets the bit and ORs the glyphs on; a right click clears it and
// redraws the screen. Here on a bar that holds half the demo organ's notes.
void Click(benchmark::State& state, int buttons) {
  if (!UseOrgan(Organ::Demo)) {
    state.SkipWithError("no demo configuration");
    return;
  }
  editor::gEditor.EntryMode = editor::kModeNatural;
  for (int c = 0; c < tune::kBarColumns; c += 2)
    tune::gWorkBar[c] = config::gDerived.UsedPositionMask;
  editor::RedrawEditingScreen();
  const int x = 36 + 12 * 21, step = 9;
  for (auto _ : state) {
    editor::ClickCell(x, step, buttons);
    if (buttons != 1) editor::DrawEditingScreen();
    editor::DrawNotes();
  }
}

void BM_LeftClickToGlyph(benchmark::State& state) {
  Click(state, 1);
}
void BM_RightClickToRedraw(benchmark::State& state) {
  Click(state, 2);
}
BENCHMARK(BM_LeftClickToGlyph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RightClickToRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
