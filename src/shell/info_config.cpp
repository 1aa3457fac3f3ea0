// SPDX-License-Identifier: GPL-2.0-or-later
// What an organ configuration describes: the organ's notes and controls,
// its column bytes B and port bytes N, and its range.
#include <string>

#include "config/config_damage.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "platform/cp437.h"
#include "shell/file_info.h"

namespace shell {

namespace {

std::string PositionName(int position, const config::MidiProfile& midi) {
  return NoteNameOf(config::MidiNoteOfPosition(position, midi));
}

// The used control positions as runs: "144 to 147, 150".
std::string ControlRuns(const config::OrganConfig& config) {
  std::string text;
  for (int p = config::kFirstControl; p < config::kKeyFramePositions; ++p) {
    if (!config::PositionUsed(config, p) ||
        (p > config::kFirstControl && config::PositionUsed(config, p - 1)))
      continue;
    int last = p;
    while (last + 1 < config::kKeyFramePositions && config::PositionUsed(config, last + 1)) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(p);
    if (last > p) text += " to " + std::to_string(last);
  }
  return text;
}

}  // namespace

Organ OrganOf(const std::vector<uint8_t>& bytes) {
  Organ organ;
  organ.Known = true;
  config::DecodeConfig(bytes.data(), bytes.size(), organ.Config);
  config::CountConfiguration(organ.Config.UsedKeyMap, organ.Derived);
  config::DeriveTables(organ.Derived);
  return organ;
}

FileInfo DescribeConfiguration(const std::vector<uint8_t>& bytes, const config::MidiProfile& midi) {
  FileInfo info;
  info.Kind = "organ configuration";
  info.Problems = config::ConfigurationDamage(bytes.data(), bytes.size());
  if (bytes.empty()) return info;

  const Organ organ = OrganOf(bytes);
  const config::DerivedConfig& d = organ.Derived;
  info.Lines.push_back("Organ: " + platform::Utf8Of(organ.Config.ConfigName));
  if (d.TopUsedNote >= 0) {
    const int span = config::NoteSpanOf(d);
    std::string notes = "Notes: " + std::to_string(d.UsedNotes);
    if (d.UsedNotes != span) notes += " of the " + std::to_string(span) + " positions";
    info.Lines.push_back(notes + ", from " + PositionName(d.TopUsedNote, midi) + " down to " +
                         PositionName(d.BottomUsedNote, midi) + " (key-frame positions " +
                         std::to_string(d.TopUsedNote) + " to " + std::to_string(d.BottomUsedNote) +
                         ")");
  } else {
    info.Lines.push_back("Notes: none");
  }
  if (d.UsedControls > 0)
    info.Lines.push_back("Controls: " + std::to_string(d.UsedControls) + " (key-frame positions " +
                         ControlRuns(organ.Config) + ")");
  else
    info.Lines.push_back("Controls: none");
  info.Lines.push_back("Column bytes B: " + std::to_string(d.ColumnBytes) + " (a bar is " +
                       std::to_string(48 * d.ColumnBytes) +
                       " bytes in a music file); port bytes N: " + std::to_string(d.PortByteCount) +
                       " (a record is " + std::to_string(d.PortByteCount + 1) + " bytes)");
  return info;
}

}  // namespace shell
