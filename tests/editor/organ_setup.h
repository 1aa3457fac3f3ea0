// SPDX-License-Identifier: GPL-2.0-or-later
// Organs and bar stores for the tests of opening a tune and the bar
// operations, on a fresh headless machine with the graphics screen started.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "editor/editor_state.h"
#include "editor/open_tune.h"
#include "files/picker.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "support/test_platform.h"
#include "tune/bar_store.h"
#include "tune/edit_history.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace testsupport {

inline std::vector<int> PositionRun(int from, int to) {
  std::vector<int> run;
  for (int p = from; p <= to; ++p) run.push_back(p);
  return run;
}

// The demo organ as it was first laid out, an octave higher in the key frame:
// notes at key-frame positions 5 to 41 (column positions 0 to
// 36) and the controls 144 to 147 (column positions 37 to 40); B = 6.
inline std::vector<int> DemoOrgan() {
  std::vector<int> map = PositionRun(5, 41);
  for (int p = 144; p <= 147; ++p) map.push_back(p);
  return map;
}

// The organ of the given key-frame positions, a bar store of at most
// `capacity` bars, and a machine whose keyboard gets the script.
inline void StartWithOrgan(const std::vector<int>& usedPositions,
                           const std::vector<std::string>& script, int capacity = 320) {
  FreshMachine(script);
  platform::InitGraph();
  config::ResetConfig();
  config::ResetDerived();
  for (int p : usedPositions) config::TogglePosition(config::gConfig, p);
  config::CountConfiguration();
  config::DeriveTables();
  platform::MutableOptions().freeMemory = 48LL * config::gDerived.ColumnBytes * capacity;
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ResetTuneHeader();
  editor::ResetEditorState();
  editor::ResetClockTicksRange();
  files::ResetPickers();
}

inline void ResetOrganAndStore() {
  platform::SetWorkingFolder(".");
  tune::ClearEditHistory();
  platform::MutableOptions() = platform::Options{};
  tune::ResetBarStore();
  tune::ResetTuneHeader();
  editor::ResetEditorState();
  editor::ResetClockTicksRange();
  files::ResetPickers();
  config::ResetConfig();
  config::ResetDerived();
  config::ResetProfile();
  tune::ClearWorkBar();
}

inline int ColumnBytes() {
  return tune::gBarStore.BlockSize / tune::kBarColumns;
}

inline uint8_t* StoredColumn(int bar, int column) {
  return tune::StoredBar(bar) + column * ColumnBytes();
}

inline bool Bit(int bar, int column, int position) {
  return (StoredColumn(bar, column)[position / 8] >> (position % 8)) & 1;
}

inline void SetBit(int bar, int column, int position) {
  StoredColumn(bar, column)[position / 8] |= static_cast<uint8_t>(1 << (position % 8));
}

inline std::vector<uint8_t> StoredBarBytes(int bar) {
  const uint8_t* from = tune::StoredBar(bar);
  return std::vector<uint8_t>(from, from + tune::gBarStore.BlockSize);
}

}  // namespace testsupport
