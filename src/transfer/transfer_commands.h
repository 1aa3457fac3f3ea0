// SPDX-License-Identifier: GPL-2.0-or-later
// The import from another organ as a command without the screens:
// tunewerk --import OTHER.CON MUSIC.exp [OUT] [--auto-fill].
#pragma once
#include <string>
#include <vector>

namespace transfer {

// The words after the command; returns the exit code: 0 when the music file
// was written, 1 when an input cannot be used or the file cannot be written,
// 2 for a command line that cannot be used.
int ImportCommand(const std::vector<std::string>& args);

}  // namespace transfer
