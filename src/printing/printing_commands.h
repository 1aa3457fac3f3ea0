// SPDX-License-Identifier: GPL-2.0-or-later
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

// One word of a command's words as an option: --opt VALUE or --opt=VALUE.
struct OptionWord {
  std::string Name;   // the word, or what comes before its '=' in an option
  std::string Value;  // what OptionValue took
  bool Joined = false;  // the value came after '='
};
OptionWord SplitOptionWord(const std::string& word);
// The option's value into word.Value: what followed its '=', else the next
// word (i moves on to it). False when there is none or it is empty.
bool OptionValue(const std::vector<std::string>& args, size_t& i, OptionWord& word);

// The bars of --bars FIRST:COUNT, two whole numbers from 1; false, with
// kBarsNeeded to say, when text is not that.
bool ParseBars(const std::string& text, long& first, long& count);
constexpr const char* kBarsNeeded =
    "--bars needs FIRST:COUNT, two whole numbers from 1 (for example --bars 1:16)";

}  // namespace printing
