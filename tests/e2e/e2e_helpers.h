// Shared pieces of the end-to-end tests.
#pragma once
#include <string>

#include "support/run_program.h"

namespace testsupport {

inline std::string DemoConfig() { return TempFolder::ReadPath(SourcePath("examples/demo/TUNEWERK.CON")); }

// A folder with the demo organ's configuration.
inline void WithDemoOrgan(const TempFolder& folder) { folder.Write("TUNEWERK.CON", DemoConfig()); }

// Reads a dump written by a "dump FILE" script line.
inline Dump DumpAt(const TempFolder& folder, const std::string& name) {
  return ParseDump(TempFolder::ReadPath(folder.root / name));
}

inline std::string DumpLine(const TempFolder& folder, const std::string& name) {
  return "dump " + (folder.root / name).string();
}

}  // namespace testsupport
