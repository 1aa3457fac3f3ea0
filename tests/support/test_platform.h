// SPDX-License-Identifier: GPL-2.0-or-later
// In-process tests of the system's code on the headless machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh machine whose keyboard gets the given script lines; the working
// folder is set by the caller (TempFolder) or stays ".".
void FreshMachine(const std::vector<std::string>& script = {});

// The characters (PC bytes) and attributes the screen shows now: the active
// text page, or on the graphics screen what WriteAt last wrote.
std::string ScreenText(int column, int row, int length);
uint8_t ScreenAttr(int column, int row);
std::string ScreenRow(int row);

}  // namespace testsupport
