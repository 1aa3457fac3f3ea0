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

// The tune a printing command names (TUNE, or TUNE.exp in any case), spelled
// as the working folder spells its music file when it is there, so that the
// files made sit beside it. Empty, or the message that it is not a tune name.
std::string TuneOfCommand(std::string& tune);

// The bars of --bars FIRST:COUNT, two whole numbers from 1; false, with
// kBarsNeeded to say, when text is not that.
bool ParseBars(const std::string& text, long& first, long& count);
constexpr const char* kBarsNeeded =
    "--bars needs FIRST:COUNT, two whole numbers from 1 (for example --bars 1:16)";

}  // namespace printing
