// SPDX-License-Identifier: GPL-2.0-or-later
// The faults of a configuration file's bytes.
#include "config/config_damage.h"

#include "config/derived.h"
#include "config/organ_config.h"

namespace config {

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

}  // namespace

std::vector<std::string> ConfigurationDamage(const uint8_t* bytes, size_t size) {
  std::vector<std::string> faults;
  auto damaged = [&faults](const std::string& what) { faults.push_back("damaged: " + what); };
  if (size != kConfigRecordSize)
    damaged("it is " + std::to_string(size) +
            " bytes, not the 360 bytes of an organ configuration");
  for (const TextField& field : kTextFields)
    if (field.At < size && bytes[field.At] > kConfigTextMax)
      damaged("the " + std::string(field.Name) + "'s length byte is " +
              std::to_string(bytes[field.At]) + " (at most 20)");
  if (kShadowStavesAt < size && (bytes[kShadowStavesAt] < '0' || bytes[kShadowStavesAt] > '3'))
    damaged("its shadow staves byte is " + std::to_string(bytes[kShadowStavesAt]) +
            " (the characters 0 to 3)");
  if (kSpacingModeAt < size && bytes[kSpacingModeAt] != 'A' && bytes[kSpacingModeAt] != 'R')
    damaged("its horizontal spacing mode byte is " + std::to_string(bytes[kSpacingModeAt]) +
            " (the characters A or R)");
  if (size == 0) return faults;

  OrganConfig organ;
  DecodeConfig(bytes, size, organ);
  DerivedConfig d;
  CountConfiguration(organ.UsedKeyMap, d);
  if (d.UsedNotes + d.UsedControls == 0) damaged("it marks no note or control as used");
  const int places = NoteSpanOf(d) + d.UsedControls;
  if (places > kColumnPositions)
    damaged("its note range and controls take " + std::to_string(places) +
            " places, more than the 120 of a column");
  return faults;
}

}  // namespace config
