// The organ commands run without the screens.
#pragma once
#include <string>
#include <vector>

namespace organ {

// The words after the command; returns the exit code.
int CompressCommand(const std::vector<std::string>& args);
// The words after the command; returns the exit code.
int PlayCommand(const std::vector<std::string>& args);

}  // namespace organ
