// The printing commands run without the screens.
#pragma once
#include <string>
#include <vector>

namespace printing {

// tunewerk --template TUNE [--bars FIRST:COUNT] [--pdf OUT.pdf] [--no-pdf]
// [--spacing N]: the printer stream (to --printer, else TUNE.PRN) and the
// full-scale PDF of a music file. The words after the command; returns the
// exit code: 0 done, 1 a file or the printer failed, 2 bad input.
int TemplateCommand(const std::vector<std::string>& args);

}  // namespace printing
