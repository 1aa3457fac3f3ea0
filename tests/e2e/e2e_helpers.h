// SPDX-License-Identifier: GPL-2.0-or-later
// Shared pieces of the end-to-end tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace testsupport {

// The bytes of a file of the demo folder.
inline std::string DemoFile(const std::string& name) {
  return TempFolder::ReadPath(SourcePath("examples/demo/" + name));
}

inline std::string DemoConfig() {
  return DemoFile("TUNEWERK.CON");
}

// A folder with the demo organ's configuration.
inline void WithDemoOrgan(const TempFolder& folder) {
  folder.Write("TUNEWERK.CON", DemoConfig());
}

// A folder with the demo organ and its tune.
inline void WithDemoTune(const TempFolder& folder) {
  WithDemoOrgan(folder);
  folder.Write("ODETOJOY.exp", DemoFile("ODETOJOY.exp"));
}

// The lines of a file of the source tree, such as a recorded script.
inline std::vector<std::string> ScriptFileLines(const std::string& relative) {
  std::ifstream in(SourcePath(relative));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A folder with every file of a folder of the source tree as it is shipped.
inline void CopySourceFolder(const std::string& relative, const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath(relative)))
    folder.Write(entry.path().filename().string(), TempFolder::ReadPath(entry.path()));
}

inline void CopyDemoFolder(const TempFolder& folder) {
  CopySourceFolder("examples/demo", folder);
}

// The configuration of a small organ, "Five keys": four notes and one
// control, each at its own hole of a keyplate of 5 holes over 50 printer
// units, margin marks 2 and 3, the default sequences "3," and "X,", spacing
// factor 20, and init as the printer's initialisation sequence. A column
// is one byte, bit t - 1 for track (hole) t.
inline std::string SmallOrgan(const std::string& init = "") {
  std::string r(360, '\0');
  auto text = [&](size_t at, const std::string& s) {
    r[at] = static_cast<char>(s.size());
    r.replace(at + 1, s.size(), s);
  };
  auto number = [&](size_t at, int v) {
    r[at] = static_cast<char>(v & 0xFF);
    r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  text(0, "Five keys");
  r[21] = 0x0F;       // positions 0 to 3
  r[21 + 18] = 0x01;  // position 144, the first control
  r[45] = '0';
  number(46, 5);
  number(48, 50);
  number(50, 20);
  text(52, "X,");
  text(73, "3,");
  for (int k = 1; k <= 5; ++k) number(94 + 2 * (k - 1), k);
  r[334] = 'A';
  number(335, 2);
  number(337, 3);
  text(339, init);
  return r;
}

// Reads a dump written by a "dump FILE" script line.
inline Dump DumpAt(const TempFolder& folder, const std::string& name) {
  return ParseDump(TempFolder::ReadPath(folder.root / name));
}

inline std::string DumpLine(const TempFolder& folder, const std::string& name) {
  return "dump " + (folder.root / name).string();
}

}  // namespace testsupport
