// SPDX-License-Identifier: GPL-2.0-or-later
// What a music file holds: its header, and its bars for this organ's B.
#include <algorithm>
#include <string>

#include "midi/midi_export.h"
#include "platform/cp437.h"
#include "shell/file_info.h"
#include "tune/key_names.h"
#include "tune/tune_header.h"

namespace shell {

namespace {

constexpr int kBarColumns = 48;
constexpr size_t kTitleLengthAt = 0;
constexpr size_t kConfigNameLengthAt = 41;
constexpr size_t kClockTicksAt = 62;
constexpr size_t kBarDivisionsAt = 382;
constexpr size_t kKeyIndexAt = 384;

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The beats a bar that bar divisions 1, 2 and 3 draw.
int BeatsOf(int barDivisions) {
  return barDivisions == 1 ? 3 : barDivisions == 2 ? 2 : 4;
}

}  // namespace

FileInfo DescribeMusicFile(const std::vector<uint8_t>& bytes, const Organ& organ, int tickMs,
                           long long fileSize) {
  FileInfo info;
  info.Kind = "music file";
  const size_t size = fileSize < 0 ? bytes.size() : static_cast<size_t>(fileSize);
  if (size < tune::kTuneHeaderSize) {
    info.Problems.push_back("damaged: it is " + std::to_string(size) +
                            " bytes, shorter than the 385-byte header of a music file");
    return info;
  }
  auto damaged = [&info](const std::string& what) { info.Problems.push_back("damaged: " + what); };
  if (bytes[kTitleLengthAt] > tune::kTitleMax)
    damaged("the title's length byte is " + std::to_string(bytes[kTitleLengthAt]) +
            " (at most 40)");
  if (bytes[kConfigNameLengthAt] > tune::kHeaderConfigNameMax)
    damaged("the configuration name's length byte is " +
            std::to_string(bytes[kConfigNameLengthAt]) + " (at most 20)");
  const int divisions = bytes[kBarDivisionsAt];
  if (divisions < 1 || divisions > 3)
    damaged("its bar divisions are " + std::to_string(divisions) + " (1, 2 or 3)");
  const int key = bytes[kKeyIndexAt];
  if (key >= static_cast<int>(tune::kKeyNames.size()))
    damaged("its key index is " + std::to_string(key) + " (0 to 9)");
  for (int b = 0; b < tune::kClockTicksEntries; ++b) {
    if (bytes[kClockTicksAt + b] == 0) {
      damaged("bar " + std::to_string(b + 1) + " has clock ticks of 0");
      break;
    }
  }

  tune::TuneHeader header;
  tune::DecodeTuneHeader(bytes.data(), header);
  info.Lines.push_back("Title: " + platform::Utf8Of(header.Title));
  std::string configuration =
      "Configuration: " +
      (header.ConfigName.empty() ? "none" : platform::Utf8Of(header.ConfigName));
  if (organ.Known && header.ConfigName != organ.Config.ConfigName.substr(0, 20))
    configuration += " (this organ is " + platform::Utf8Of(organ.Config.ConfigName) + ")";
  info.Lines.push_back(configuration);

  const long long barBytes = static_cast<long long>(size - tune::kTuneHeaderSize);
  long long bars = -1;
  if (!organ.Known) {
    info.Lines.push_back("Bars: not known without TUNEWERK.CON in the working folder (" +
                         std::to_string(barBytes) + " bytes of bars)");
  } else {
    const int b = organ.Derived.ColumnBytes;
    const long long block = kBarColumns * b;
    if (barBytes % block != 0) {
      info.Problems.push_back("does not fit this organ: the " + std::to_string(barBytes) +
                              " bytes after the header are not whole bars of " +
                              std::to_string(block) +
                              " bytes (48 columns of B = " + std::to_string(b) + ")");
    } else {
      bars = barBytes / block;
      std::string line = "Bars: " + std::to_string(bars) +
                         " of 48 columns of B = " + std::to_string(b) +
                         " bytes, as this organ's tunes have";
      if (bars > tune::kClockTicksEntries) line += "; only the first 320 can be opened";
      info.Lines.push_back(line);
    }
  }
  info.Lines.push_back("Key: " + Trimmed(tune::kKeyNames[std::min(key, 9)]) + ", " +
                       std::to_string(BeatsOf(header.BarDivisions)) +
                       " beats a bar (bar divisions " + std::to_string(divisions) + ")");

  // The clock ticks of the bars the file holds (all 320 when they cannot be counted).
  const int counted = bars < 0
                          ? tune::kClockTicksEntries
                          : static_cast<int>(std::min<long long>(bars, tune::kClockTicksEntries));
  if (counted > 0) {
    const auto first = header.ClockTicks.begin();
    const auto [low, high] = std::minmax_element(first, first + counted);
    std::string line = "Clock ticks: " + std::to_string(*low);
    if (*high != *low) line += " to " + std::to_string(*high);
    line += bars < 0 ? " in the header" : counted == 1 ? " in its bar" : " in its bars";
    if (bars >= 0) {
      long long ticks = 0;
      for (int i = 0; i < counted; ++i)
        ticks += kBarColumns * std::max<int>(header.ClockTicks[i], 1);
      line += "; play time " + midi::PlayTimeText(ticks * tickMs * 1000) + " at " +
              std::to_string(tickMs) + " ms a clock tick";
    }
    info.Lines.push_back(line);
  }
  return info;
}

}  // namespace shell
