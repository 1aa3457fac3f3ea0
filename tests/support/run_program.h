// SPDX-License-Identifier: GPL-2.0-or-later
// End-to-end runs of the real program, headless, in a temporary working folder.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace testsupport {

// The screen dump as the program wrote it, with cells addressable by column.
struct Dump {
  std::string header;                // "mode 3 page 0 border 0" or "mode 12h border 0"
  std::vector<std::u32string> rows;  // characters as Unicode
  std::vector<std::string> attrs;    // two hex digits a cell
  std::vector<std::string> texts;    // "text X Y COLOUR: TEXT"
  std::vector<std::string> tones;    // "tone HZ MS"

  std::string Text(int column, int row, int length) const;  // UTF-8
  std::string Row(int row) const;                           // UTF-8, all 80 cells
  int Attr(int column, int row) const;
  bool Shows(const std::string& utf8) const;  // anywhere on the screen
};

Dump ParseDump(const std::string& text);

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::string dumpText;
  Dump dump;
};

// Runs the program with --headless, the script lines and a dump file, in the
// folder's working folder, with the extra arguments.
RunResult RunProgram(const TempFolder& folder, const std::vector<std::string>& script,
                     const std::vector<std::string>& args = {});

// Runs the program as given, without adding headless options.
RunResult RunProgramRaw(const TempFolder& folder, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {},
                        bool clearDisplay = false);

// Starts the program as RunProgramRaw does, without waiting for it to end:
// its process id. What it prints goes nowhere.
pid_t StartProgram(const TempFolder& folder, const std::vector<std::string>& args);

// The program started as RunProgramRaw starts it, in the background; its
// standard output and error go to stdout.txt and stderr.txt beside the
// working folder.
struct Spawned {
  pid_t pid = -1;
  std::string outPath;
  std::string errPath;
};
Spawned SpawnProgram(const TempFolder& folder, const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env = {},
                     bool clearDisplay = false);
// Waits for it to end: its exit code, or 128 and the signal that ended it.
int WaitProgram(const Spawned& program);

// The repository's files (docs, demo organ).
std::string SourcePath(const std::string& relative);

}  // namespace testsupport
