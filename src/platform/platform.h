// SPDX-License-Identifier: GPL-2.0-or-later
// The machine under the program: start-up of the platform layer, the command
// line, and the way out. Every other platform header names one device.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/options.h"

namespace platform {

// The commands that run without the screens: no window is opened, time is
// real, and no key can be waited for.
bool IsCommand(const std::string& arg);

// Reads the command line and starts the chosen backend. Returns -1 when the
// program goes on, otherwise the exit code to end with at once (help given,
// bad option, unreadable script, no window).
int Start(int argc, char** argv);

// "HH:MM:SS" (hours 0 to 23, minutes and seconds 0 to 59, one or two digits
// each) as milliseconds since midnight; false for anything else.
bool ParseClock(const std::string& text, long long& ms);

// The number of command-line arguments that are the system's.
int SystemArgCount();

// Ends the program: writes the headless dump, closes the window, exits.
[[noreturn]] void Exit(int code);

// While set, closing the window acts as this key (the main menu's Q);
// while unset, closing is refused with a hint in the window.
void SetCloseKey(std::optional<uint8_t> key);
// While set, closing the window ends the program with exit code 0: the
// screens of the start-up, before the main menu, where nothing can be lost.
void SetCloseEndsProgram(bool ends);

// Used by tests of the system's own code: a fresh headless machine (screen,
// keys, mouse, files, graphics reset) driven by the given script lines. When
// its script is used up it throws ScriptUsedUp instead of ending the process.
struct ScriptUsedUp {};
void StartHeadlessForTest(const std::vector<std::string>& scriptLines);

}  // namespace platform
