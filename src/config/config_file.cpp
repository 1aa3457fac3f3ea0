// SPDX-License-Identifier: GPL-2.0-or-later
// Loading and filing the organ configuration.
#include "config/config_file.h"

#include <array>
#include <vector>
#include <cstdio>

#include "config/config_damage.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "platform/dos_files.h"
#include "platform/sound.h"
#include "screen/messages.h"
#include "screen/text.h"

namespace config {

std::string LoadOrganForCommand() {
  platform::DosFile file;
  platform::OpenRead(file, kConfigFileName);
  if (int code = platform::TakeIoCode())
    return std::string(kConfigFileName) + ": " + screen::IoErrorText(code);
  std::vector<uint8_t> bytes(static_cast<size_t>(platform::FileSize(file)));
  platform::ReadBytes(file, bytes.data(), bytes.size());
  platform::Close(file);
  if (int code = platform::TakeIoCode())
    return std::string(kConfigFileName) + ": " + screen::IoErrorText(code);
  // A command answers for its output without a screen to look at: it does
  // not guess what a damaged file meant, as the screens do.
  const std::vector<std::string> faults = ConfigurationDamage(bytes.data(), bytes.size());
  if (!faults.empty()) {
    std::string why;
    for (const std::string& fault : faults)
      why += (why.empty() ? "" : "\ntunewerk: ") + std::string(kConfigFileName) + ": " + fault;
    return why;
  }
  DecodeConfig(bytes.data(), bytes.size(), gConfig);
  CountConfiguration();
  DeriveTables();
  if (gDerived.UsedNotes + gDerived.UsedControls == 0)
    return std::string(kConfigFileName) +
           " marks no note or control of the organ as used; set it up with tunewerk setup";
  // The profile's problems are named and the command goes on with the defaults for them.
  for (const std::string& line : CommandProblemLines(LoadOrganProfile()))
    std::fprintf(stderr, "tunewerk: %s\n", line.c_str());
  return {};
}

int LoadConfiguration() {
  platform::DosFile file;
  platform::OpenRead(file, kConfigFileName);
  if (int code = platform::TakeIoCode()) {
    screen::WriteAt("TUNEWERK.CON not found", 30, 15, 4);
    platform::Delay(5000);
    return code;
  }
  std::array<uint8_t, kConfigRecordSize> bytes{};
  size_t got = platform::ReadBytes(file, bytes.data(), bytes.size());
  platform::TakeIoCode();  // a short file is taken as far as it goes, without a word
  DecodeConfig(bytes.data(), got, gConfig);
  platform::Close(file);
  platform::TakeIoCode();
  return 0;
}

void SaveConfiguration() {
  platform::DosFile file;
  platform::Create(file, kConfigFileName);
  if (screen::CheckIo() == 0) {
    const auto bytes = EncodeConfig(gConfig);
    platform::WriteBytes(file, bytes.data(), bytes.size());
    platform::Close(file);
    // A write or close that fails is reported too: the record was not filed.
    if (screen::CheckIo() == 0) return;
  }
  screen::WriteAt("NotFiled", 20, 20, 130);
  screen::ReadKey();
}

}  // namespace config
