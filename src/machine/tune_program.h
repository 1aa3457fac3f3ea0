// SPDX-License-Identifier: GPL-2.0-or-later
// The program of a tune's book for the machine of the organ profile, as
// --gcode writes it and --machine feeds it, with everything that must never
// reach a machine refused before it is made.
#pragma once
#include <string>

#include "machine/gcode_program.h"
#include "machine/machine_in_force.h"

namespace machine {

struct TuneProgram {
  Machine Figures;   // the machine's, in force
  Program Lines;     // its program
  int FirstBar = 1, LastBar = 1;
};

// The book of tune (its bars as --cut takes --bars) made into the program of
// the profile's machine. Refused, with the reasons on standard error, are a
// problem in [machine] or no machine at all, a power past the machine's most,
// a book --check calls impossible, a kerf that leaves no hole and a move past
// the machine's travel; `nothing` ends the message with what was not done
// ("nothing written"). 0, or the exit code after the message.
int MakeTuneProgram(const std::string& command, const std::string& tune, bool hasBars,
                    long first, long count, const std::string& nothing, TuneProgram& out);

}  // namespace machine
