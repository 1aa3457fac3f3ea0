// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing compressed tune files: played from the main menu's player (and
// decoded by the pacing organ), and written by --compress from a music file
// on an organ whose TUNEWERK.CON comes from the input too. The first byte
// chooses the path and the organ.
#include <cstdint>
#include <string>

#include "config/derived.h"
#include "config/organ_config.h"
#include "files/picker.h"
#include "fuzz_support.h"
#include "organ/compressed_file.h"
#include "organ/organ_commands.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  fuzzing::WriteFile(fuzzing::WorkFolder() / name,
                     std::string_view(reinterpret_cast<const char*>(data), size));
}

// An empty working folder on the shared sandbox (in memory where the system
// has a RAM disc: --compress syncs the file it writes).
void FreshRun() {
  fuzzing::FreshRun({"key a", "key b"});
  platform::MutableOptions().organPort = "/dev/null";
  platform::InitGraph();
  config::ResetConfig();
  config::ResetDerived();
  tune::ResetBarStore();
  tune::ResetTuneHeader();
  files::ResetPickers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  ++data;
  --size;
  FreshRun();
  if (choice & 0x80) {
    // A configuration record, then a music file to compress.
    const size_t configBytes = size < config::kConfigRecordSize ? size : config::kConfigRecordSize;
    WriteFile("TUNEWERK.CON", data, configBytes);
    WriteFile("TUNE.exp", data + configBytes, size - configBytes);
    organ::CompressCommand({"TUNE"});
  } else {
    // An organ of 1 to 120 notes, and the file played on it.
    const int notes = 1 + choice % 120;
    for (int p = 0; p < notes; ++p) config::TogglePosition(config::gConfig, p);
    config::CountConfiguration();
    config::DeriveTables();
    tune::AllocateBars();
    WriteFile("FUZZ.asc", data, size);
    tune::gTuneName = "FUZZ";
    try {
      organ::PlayTuneFile((choice & 0x40) != 0);
    } catch (const platform::ScriptUsedUp&) {
    }
  }
  platform::ClosePorts();
  return 0;
}
