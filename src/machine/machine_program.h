// The program a live run feeds to the machine of the working folder's
// organ profile: the lines of a tune's book, each with the hole it makes.
#pragma once
#include <string>
#include <vector>

#include "machine/feed_settings.h"
#include "machine/machine_line.h"

namespace machine {

// Bars first to first + count - 1 of the tune (count 0: the whole tune),
// and the settings of the machine that makes them filled in. Empty with the
// reason in error when there is no program to make.
std::vector<MachineLine> MachineProgram(const std::string& tune, int first, int count,
                                        FeedSettings& settings, std::string& error);

}  // namespace machine
