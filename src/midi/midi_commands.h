// The MIDI command without the screens: tunewerk --convert IN.mid... [OUT]
// [--spreader N] [--leader N] [--fit].
#pragma once
#include <string>
#include <vector>

namespace midi {

// The words after the command; returns the exit code: 0 when every file was
// converted, 1 when one was not, 2 for a command line that cannot be used.
int ConvertCommand(const std::vector<std::string>& args);

}  // namespace midi
