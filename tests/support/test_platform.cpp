// SPDX-License-Identifier: GPL-2.0-or-later
// In-process tests of the system's code on the headless machine.
#include "test_platform.h"

#include "config/organ_profile.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace testsupport {

namespace {
const platform::Cell& CellAt(int column, int row) {
  const platform::VideoState& v = platform::Video();
  if (v.mode == platform::kGraphicsMode) return v.graphCells[row * platform::kColumns + column];
  return v.pages[v.activePage].cells[row * platform::kColumns + column];
}
}  // namespace

void FreshMachine(const std::vector<std::string>& script) {
  platform::StartHeadlessForTest(script);
  config::ResetProfile();  // no TUNEWERK.INI read yet, as in a fresh run
}

std::string ScreenText(int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(CellAt(column + i, row).ch);
  return text;
}

uint8_t ScreenAttr(int column, int row) { return CellAt(column, row).attr; }

std::string ScreenRow(int row) { return ScreenText(0, row, platform::kColumns); }

}  // namespace testsupport
