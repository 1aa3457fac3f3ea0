// A machine's program fed live to a GRBL controller on a serial line, hole
// by hole, stopped safely at the first fault and resumed at any hole.
#pragma once
#include <string>
#include <vector>

#include "machine/feed_settings.h"
#include "machine/machine_line.h"

namespace machine {

struct FeedItem {
  std::string Text;
  int Line = 0;  // of the program, from 1; 0 for the run's own ($H)
  int Hole = 0;
};

// The holes of a program: the highest hole a line makes.
int HolesOf(const std::vector<MachineLine>& program);

// What a run from hole fromHole sends, in order: $H when the settings ask
// for it and the program does not home itself, the lines before the first
// hole (the machine's set-up), then every line from the first of hole
// fromHole on; the lines of the holes before it, and what lies between
// them, are left out.
std::vector<FeedItem> FeedItems(const std::vector<MachineLine>& program,
                                const FeedSettings& settings, int fromHole);

// Why the lines cannot go to GRBL as they are, or empty: a byte that GRBL
// would take as a real-time command, or a line longer than its buffer.
std::string FeedProblem(const std::vector<FeedItem>& items, const FeedSettings& settings);

// Feeds the lines to the controller on device and says on standard error
// how far it got. The exit code: 0 when every hole was made, 1 when the
// machine stopped (an error, an alarm, a lost or silent device), 2 when the
// device was refused before its first byte, 128 + the signal after Ctrl+C,
// SIGTERM or SIGHUP.
int FeedMachine(const std::string& device, const std::vector<FeedItem>& items,
                const FeedSettings& settings, int fromHole, int holes);

}  // namespace machine
