// What an organ configuration describes: the organ's notes and controls,
// its column bytes B and port bytes N, and its range.
#include <string>

#include "config/derived.h"
#include "config/organ_config.h"
#include "organ/column_port.h"
#include "platform/cp437.h"
#include "shell/file_info.h"

namespace shell {

namespace {

// Where each text's length byte lies, and what it is called.
struct TextField {
  size_t At;
  const char* Name;
};
constexpr TextField kTextFields[] = {{0, "organ name"},
                                     {52, "horizontal spacing sequence"},
                                     {73, "vertical spacing sequence"},
                                     {339, "printer initialisation sequence"}};
constexpr size_t kShadowStavesAt = 45;
constexpr size_t kSpacingModeAt = 334;

std::string PositionName(int position) {
  return NoteNameOf(organ::kMiddleC + organ::kMiddleCPosition - position);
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

FileInfo DescribeConfiguration(const std::vector<uint8_t>& bytes) {
  FileInfo info;
  info.Kind = "organ configuration";
  auto damaged = [&info](const std::string& what) { info.Problems.push_back("damaged: " + what); };
  const size_t size = bytes.size();
  if (size != config::kConfigRecordSize)
    damaged("it is " + std::to_string(size) +
            " bytes, not the 360 bytes of an organ configuration");
  for (const TextField& field : kTextFields)
    if (field.At < size && bytes[field.At] > config::kConfigTextMax)
      damaged("the " + std::string(field.Name) + "'s length byte is " +
              std::to_string(bytes[field.At]) + " (at most 20)");
  if (kShadowStavesAt < size && (bytes[kShadowStavesAt] < '0' || bytes[kShadowStavesAt] > '3'))
    damaged("its shadow staves byte is " + std::to_string(bytes[kShadowStavesAt]) +
            " (the characters 0 to 3)");
  if (kSpacingModeAt < size && bytes[kSpacingModeAt] != 'A' && bytes[kSpacingModeAt] != 'R')
    damaged("its horizontal spacing mode byte is " + std::to_string(bytes[kSpacingModeAt]) +
            " (the characters A or R)");
  if (size == 0) return info;

  const Organ organ = OrganOf(bytes);
  const config::DerivedConfig& d = organ.Derived;
  info.Lines.push_back("Organ: " + platform::Utf8Of(organ.Config.ConfigName));
  if (d.TopUsedNote >= 0) {
    const int span = config::NoteSpanOf(d);
    std::string notes = "Notes: " + std::to_string(d.UsedNotes);
    if (d.UsedNotes != span) notes += " of the " + std::to_string(span) + " positions";
    info.Lines.push_back(notes + ", from " + PositionName(d.TopUsedNote) + " down to " +
                         PositionName(d.BottomUsedNote) + " (key-frame positions " +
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
  if (d.UsedNotes + d.UsedControls == 0) damaged("it marks no note or control as used");
  const int places = config::NoteSpanOf(d) + d.UsedControls;
  if (places > config::kColumnPositions)
    damaged("its note range and controls take " + std::to_string(places) +
            " places, more than the 120 of a column");
  return info;
}

}  // namespace shell
