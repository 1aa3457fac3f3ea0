// SPDX-License-Identifier: GPL-2.0-or-later
// Shared pieces of the end-to-end tests of organ output, on the demo organ
// (six port bytes, so seven bytes a column record; B = 6).
#pragma once
#include <string>
#include <vector>

#include "e2e_helpers.h"

namespace organe2e {

constexpr int kRecord = 7;

// One column record: the duration and six port bytes, the last one `tag`.
inline std::string Record(int duration, int tag) {
  std::string r(kRecord, '\0');
  r[0] = static_cast<char>(duration);
  r[6] = static_cast<char>(tag);
  return r;
}

inline std::string Records(int count, int tag) {
  std::string s;
  for (int i = 0; i < count; ++i) s += Record(10, tag + i);
  return s;
}

inline std::string Stop() {
  return Record(1, 0);
}
inline std::string LeadIn() {
  return Record(10, 0);
}

// The port of a run: a capture file beside the working folder.
inline std::string PortPath(const testsupport::TempFolder& folder) {
  return (folder.root / "organ.bin").string();
}
inline std::string PortBytes(const testsupport::TempFolder& folder) {
  return testsupport::TempFolder::ReadPath(folder.root / "organ.bin");
}
inline std::vector<std::string> PortArgs(const testsupport::TempFolder& folder) {
  return {"--organ-port", PortPath(folder)};
}

// A list line of the pickers: the name padded to 8, the dot, the extension.
inline std::string Item(const std::string& base, const std::string& extension) {
  return base + std::string(8 - base.size(), ' ') + "." + extension;
}

// The script to the main menu, then the given lines.
inline std::vector<std::string> FromMenu(const std::vector<std::string>& lines) {
  std::vector<std::string> script = {"key x", "key x"};
  script.insert(script.end(), lines.begin(), lines.end());
  return script;
}

}  // namespace organe2e
