// SPDX-License-Identifier: GPL-2.0-or-later
// The machine of the organ profile with every figure in force: the profile's,
// else the default, each saying where it came from; and what of them cannot
// drive a machine safely.
#pragma once
#include <string>
#include <vector>

#include "config/organ_profile.h"
#include "printing/book_geometry.h"

namespace machine {

using printing::Figure;

struct Machine {
  config::MachineKind Kind = config::MachineKind::None;
  std::string KindFrom;
  Figure PunchWidth, PunchOverlap, Dwell;
  Figure Feed;  // mm/min; 0: the machine's own rate
  Figure Power, MaxPower;  // S values; Power 0 and not given: none
  bool PowerGiven = false;
  Figure TravelFeed;  // mm/min; 0: rapid moves
  Figure Passes, Kerf;
  Figure MaxX, MaxY;  // 0: not known, so not checked
  Figure Baud;
  std::string PunchCommand, PunchCommandFrom;
  config::LaserMode Mode = config::LaserMode::Dynamic;
  std::string ModeFrom;
  config::MachineAxis Along, Across;
  std::string AxesFrom;
  double OriginAlong = 0, OriginAcross = 0;
  std::string OriginFrom;
  bool Home = false;
  std::string HomeFrom;
  bool PauseAtFold = false;
  std::string PauseAtFoldFrom;
  bool BufferFlow = false;  // a live run keeps GRBL's receive buffer full, else one line an ok
  std::string FlowFrom;
};

Machine ResolveMachine(const config::MachineProfile& profile);

// The figures as lines of text, every figure with where it came from, for
// --info TUNEWERK.INI; one line when the profile names no machine.
std::vector<std::string> MachineLines(const Machine& machine);

// What makes the machine's figures unsafe or unusable: a power above the
// machine's most, a laser without power or feed. Empty when all is well.
std::vector<std::string> MachineProblems(const Machine& machine);

// "M3" or "M4".
const char* ModeWord(config::LaserMode mode);

}  // namespace machine
