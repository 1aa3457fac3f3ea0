// SPDX-License-Identifier: GPL-2.0-or-later
// A small organ, the bar store and the graphics screen for the tests of the
// editing screen, the editor loop and note entry.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "editor/editing_screen.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "support/test_platform.h"
#include "tune/bar_store.h"
#include "tune/edit_history.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace editortest {

// Key-frame positions 5 (a C) to 41 without 16 (the second C#, column
// position 11), and controls 144 to 147: P = 22, K = 4, h = 10, note span 37.
inline std::vector<int> SmallOrgan() {
  std::vector<int> used;
  for (int p = 5; p <= 41; ++p)
    if (p != 16) used.push_back(p);
  for (int p = 144; p <= 147; ++p) used.push_back(p);
  return used;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { UseOrgan(SmallOrgan()); }
  void TearDown() override {
    tune::ClearEditHistory();
    tune::ResetBarStore();
    tune::ResetTuneHeader();
    editor::ResetEditorState();
    editor::ResetEditingScreen();
    config::ResetConfig();
    config::ResetDerived();
    tune::ClearWorkBar();
  }

  // The organ of the test, derived, with a fresh tune of 320 bars.
  void UseOrgan(const std::vector<int>& used, char shadowStaves = '0') {
    config::ResetConfig();
    config::ResetDerived();
    for (int p : used) config::TogglePosition(config::gConfig, p);
    config::gConfig.ShadowStaves = static_cast<uint8_t>(shadowStaves);
    config::CountConfiguration();
    config::DeriveTables();
    tune::ResetBarStore();
    tune::AllocateBars();
    tune::ResetTuneHeader();
    editor::ResetEditorState();
    editor::ResetEditingScreen();
  }

  // A fresh machine with the script and the graphics screen, the glyphs made.
  void StartScreen(const std::vector<std::string>& script = {}) {
    testsupport::FreshMachine(script);
    platform::InitGraph();
    editor::MakeGlyphs();
  }

  // Runs the editor on the script, with an Esc after it to leave.
  void RunEditor(std::vector<std::string> script) {
    script.push_back("key Esc");
    StartScreen(script);
    try {
      editor::EditTune();
    } catch (const platform::ScriptUsedUp&) {
      ADD_FAILURE() << "the editor did not end on the script's Esc";
    }
  }

  static int H() { return config::gDerived.StepHeight; }
  // Pointer pixels inside column c and staff step s.
  static int CellX(int column) { return 40 + 12 * column; }
  static int CellY(int step) { return H() * (step + 2) + H() / 2; }
  static std::string Click(int column, int step, const std::string& buttons = "left") {
    return "click " + std::to_string(CellX(column)) + " " + std::to_string(CellY(step)) + " " +
           buttons;
  }
  static std::string Move(int column, int step) {
    return "move " + std::to_string(CellX(column)) + " " + std::to_string(CellY(step));
  }

  static bool StoredBit(int bar, int column, int position) {
    const int b = config::gDerived.ColumnBytes;
    return (tune::StoredBar(bar)[column * b + position / 8] >> (position % 8)) & 1;
  }
  static void SetStoredBit(int bar, int column, int position) {
    const int b = config::gDerived.ColumnBytes;
    tune::StoredBar(bar)[column * b + position / 8] |= static_cast<uint8_t>(1u << (position % 8));
  }
  // The set positions of a stored bar's column.
  static std::vector<int> StoredPositions(int bar, int column) {
    std::vector<int> positions;
    for (int p = 0; p < 8 * config::gDerived.ColumnBytes; ++p)
      if (StoredBit(bar, column, p)) positions.push_back(p);
    return positions;
  }

  static int Pixel(int x, int y) { return platform::Video().pixels[y * platform::kWidth + x]; }
  static std::vector<uint8_t> Picture() { return platform::Video().pixels; }
  // The picture a fresh drawing of the current bar and the work bar gives.
  static std::vector<uint8_t> FreshDrawing() {
    editor::RedrawEditingScreen();
    return Picture();
  }
  static int Tones() { return static_cast<int>(platform::TonesSinceDump().size()); }
};

}  // namespace editortest
