// SPDX-License-Identifier: GPL-2.0-or-later
// The two backends, started by the platform layer.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace platform {

// The real window on SDL2 (with its sound); nullptr and the library's own
// message in error when no window can be opened.
Backend* StartWindowBackend(const Options& options, std::string& error);

// No window, virtual time, input from a script's text; nullptr and a message
// naming the line when a line cannot be read.
Backend* StartHeadlessBackend(const Options& options, std::string_view scriptText,
                              std::string& error);

// A command without the screens: no window, real time, no keys to wait for
// (waiting for one ends the run with a message and exit code 2).
Backend* StartCommandBackend(const Options& options);

// In-process tests: the same headless backend, but a script that is used up
// throws ScriptUsedUp instead of ending the process.
Backend* StartTestBackend(const Options& options, const std::vector<std::string>& lines);

// What closing the window means now (see SetCloseKey).
std::optional<uint8_t> CloseKey();
bool CloseEndsProgram();

// A shutdown that failed (the dump could not be written) ends the run with
// this code instead of the one asked for.
void FailShutdown(int code);

}  // namespace platform
