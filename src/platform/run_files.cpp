// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own files and the run's inputs, told apart from the files
// its outputs may write.
#include "platform/run_files.h"

#include <utility>
#include <vector>

#include "platform/dos_files.h"

namespace platform {

RunFile FileOfTheRun(const std::string& path, const Options& o) {
  if (IsProgramFilePath(path)) return {RunFile::Kind::OwnName, {}};
  std::vector<std::string> inputs = {o.scriptFile};
  for (const std::string& arg : o.commandArgs) {
    if (arg.rfind("--", 0) == 0) continue;
    // A tune is named without its extension, as the commands take it.
    for (const char* ext : {"", ".exp", ".asc", ".mid"}) inputs.push_back(arg + ext);
  }
  for (const std::string& input : inputs)
    if (SameFile(path, input)) return {RunFile::Kind::Input, input};
  // A hard link keeps neither the name nor the real path of the file it
  // is: only the file on disc tells.
  if (std::string own = ProgramFileAt(path); !own.empty())
    return {RunFile::Kind::OwnFile, std::move(own)};
  return {};
}

}  // namespace platform
