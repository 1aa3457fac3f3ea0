// SPDX-License-Identifier: GPL-2.0-or-later
// What a compressed tune file holds: its column records for this organ's N,
// and the time they play.
#include <string>

#include "midi/midi_export.h"
#include "shell/file_info.h"

namespace shell {

FileInfo DescribeCompressedFile(const std::vector<uint8_t>& bytes, const Organ& organ, int tickMs) {
  FileInfo info;
  info.Kind = "compressed tune file";
  const size_t size = bytes.size();
  if (size == 0) {
    info.Problems.push_back(
        "damaged: it is empty, and a compressed tune file holds at least one record");
    return info;
  }
  if (!organ.Known) {
    info.Lines.push_back(
        "Records: not known without TUNEWERK.CON in the working folder (the file does not say "
        "how many bytes a record has)");
    return info;
  }
  const int n = organ.Derived.PortByteCount;
  const size_t record = static_cast<size_t>(n) + 1;
  const size_t records = size / record;
  const size_t over = size % record;
  info.Lines.push_back("Records: " + std::to_string(records) + " of " + std::to_string(record) +
                       " bytes (a duration byte and N = " + std::to_string(n) + " port bytes)");
  long long ticks = 0;
  for (size_t r = 0; r < records; ++r) {
    const uint8_t duration = bytes[r * record];
    if (duration == 0 && info.Problems.empty())
      info.Problems.push_back("damaged: record " + std::to_string(r + 1) + " (byte " +
                              std::to_string(r * record) + ") has a duration of 0");
    ticks += duration;
  }
  info.Lines.push_back("Play time: " + midi::PlayTimeText(ticks * tickMs * 1000) + " (" +
                       std::to_string(ticks) + " clock ticks at " + std::to_string(tickMs) +
                       " ms)");
  if (over != 0)
    info.Problems.push_back("does not fit this organ: its " + std::to_string(size) + " bytes are " +
                            std::to_string(records) + " whole records of " +
                            std::to_string(record) + " bytes and " + std::to_string(over) +
                            (over == 1 ? " byte" : " bytes") + " over");
  return info;
}

}  // namespace shell
