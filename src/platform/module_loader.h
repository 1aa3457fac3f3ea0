// SPDX-License-Identifier: GPL-2.0-or-later
// Optional parts of the program that live in shared modules beside the
// executable (the window, the synthesizer), opened only when first needed so
// that a run without them never loads their libraries.
#pragma once
#include <string>

namespace platform {

// The folder the running executable lies in (from /proc/self/exe), without a
// trailing slash; empty when it cannot be told.
std::string ExecutableFolder();

// The folder that lies at `relative` (such as "../lib/tunewerk", as the build
// was configured) from the program's folder `programFolder`, with the leading
// ".." steps taken off the path, so that messages name a plain path.
std::string FolderFromProgram(const std::string& programFolder, const std::string& relative);

// Opens the module fileName from the executable's folder (once; later calls
// reuse it) and returns the address of its entry symbol. nullptr, and a
// message that names the file and the reason in error, when the module is
// missing, cannot be loaded or lacks the entry.
void* OpenModuleEntry(const std::string& fileName, const char* entrySymbol, std::string& error);

}  // namespace platform
