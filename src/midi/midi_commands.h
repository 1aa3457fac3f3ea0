// The midi commands run without the screens.
#pragma once
#include <string>
#include <vector>

namespace midi {

// The words after the command; returns the exit code.
int ConvertCommand(const std::vector<std::string>& args);

}  // namespace midi
