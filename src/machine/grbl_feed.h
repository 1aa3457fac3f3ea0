// SPDX-License-Identifier: GPL-2.0-or-later
// A machine's program fed live to a GRBL controller on a serial line, hole
// by hole, stopped safely at the first fault and resumed at any hole.
#pragma once
#include <string>
#include <vector>

#include "machine/feed_settings.h"
#include "machine/gcode_program.h"

namespace machine {

struct FeedItem {
  std::string Text;
  int Line = 0;  // of the program, from 1
  int Hole = 0;  // as the program's line has it
};

// What a run from hole fromHole sends, in order: the program's set-up, then
// every line from the first of hole fromHole on (as RunLinesFrom places
// them); the lines of the holes before it are left out.
std::vector<FeedItem> FeedItems(const Program& program, int fromHole);

// Why the lines cannot go to GRBL as they are, or empty: a byte that GRBL
// would take as a real-time command, or a line longer than its buffer.
std::string FeedProblem(const std::vector<FeedItem>& items, const FeedSettings& settings);

// Feeds the program from hole fromHole to the controller on device and says
// on standard error how far it got. The exit code: 0 when every hole was
// made, 1 when the machine stopped (an error, an alarm, a lost or silent
// device), 2 when the device was refused before its first byte, 128 + the
// signal after Ctrl+C, SIGTERM or SIGHUP.
int FeedMachine(const std::string& device, const Program& program, const FeedSettings& settings,
                int fromHole);

}  // namespace machine
