// SPDX-License-Identifier: GPL-2.0-or-later
// What a group holds: its tunes in playing order, as a group play takes
// them, and whether each one's compressed file is there.
#include <cstdio>
#include <string>

#include "files/file_names.h"
#include "organ/groups.h"
#include "platform/cp437.h"
#include "shell/file_info.h"

namespace shell {

namespace {

constexpr size_t kPlayNameChars = 8;  // a group play takes the first 8 characters of a line

}  // namespace

FileInfo DescribeGroup(const std::vector<std::string>& lines,
                       const std::function<bool(const std::string&)>& exists) {
  FileInfo info;
  info.Kind = "group";
  std::vector<std::string> rows;
  int tunes = 0, found = 0, empty = 0;
  for (size_t i = 0; i < lines.size() && i < organ::kGroupSlots; ++i) {
    const std::string slot = lines[i].substr(0, kPlayNameChars);
    const std::string base = files::BaseNameOf(slot);
    char number[8];
    std::snprintf(number, sizeof number, "%4zu  ", i + 1);
    const bool blank = slot.find_first_not_of(' ') == std::string::npos;
    if (blank) {
      ++empty;
      continue;
    }
    // A line that no DOS name can hold names no file: its base name is empty.
    if (base.empty() || !files::IsTypedBaseName(base)) {
      info.Problems.push_back("damaged: line " + std::to_string(i + 1) + " (\"" +
                              platform::Utf8Of(lines[i]) + "\") names no tune file");
      continue;
    }
    ++tunes;
    const std::string file = base + ".asc";
    const bool there = exists(file);
    found += there;
    std::string row = number + base + std::string(kPlayNameChars + 2 - base.size(), ' ');
    rows.push_back(row + (there ? "found" : "missing: no " + file + " in the working folder"));
  }
  std::string summary = "Tunes: " + std::to_string(tunes);
  if (tunes > 0) summary += ", " + std::to_string(found) + " of them found";
  if (empty > 0)
    summary += "; " + std::to_string(empty) + (empty == 1 ? " empty line" : " empty lines") +
               ", skipped in playing";
  info.Lines.push_back(summary);
  info.Lines.insert(info.Lines.end(), rows.begin(), rows.end());
  if (lines.size() > organ::kGroupSlots)
    info.Lines.push_back("Lines 52 to " + std::to_string(lines.size()) +
                         " are not played: a group plays its first 51");
  return info;
}

}  // namespace shell
