// The printing commands run without the screens.
#pragma once
#include <string>
#include <vector>

namespace printing {

// The words after the command; returns the exit code.
int TemplateCommand(const std::vector<std::string>& args);

}  // namespace printing
