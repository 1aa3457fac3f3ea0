// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --gcode: the G-code program of a tune's book for the machine of
// the organ profile, written to a file of its own kind.
#pragma once
#include <string>
#include <vector>

namespace machine {

// tunewerk --gcode TUNE [OUT.gcode] [--bars FIRST:COUNT]: the words after
// the command. 0 done, 1 the file could not be written, 2 bad input or a
// program that the machine must not be given (nothing written).
int GcodeCommand(const std::vector<std::string>& args);

// "about 1 h 5 min", "about 3 min 20 s", "about 12 s".
std::string DurationText(double seconds);

}  // namespace machine
