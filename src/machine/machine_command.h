// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --machine DEVICE TUNE [--bars FIRST:COUNT] [--from N] [--dry-run]:
// the book of a tune made live by a GRBL punch or laser on a serial line.
#pragma once
#include <string>
#include <vector>

namespace machine {

// The words after the command; returns the exit code (as FeedMachine's:
// 0 every hole made, 1 the machine stopped, 2 bad input or a device refused
// before its first byte, 128 + the signal that stopped it).
int MachineCommand(const std::vector<std::string>& args);

}  // namespace machine
