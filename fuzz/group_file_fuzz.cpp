// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing group files: the input is a group file, played by the group
// player and changed by the group editor (insert and delete at the content
// cursor), with two compressed tunes in the working folder. Names from the
// group's lines must never reach a file outside the working folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "files/picker.h"
#include "fuzz_support.h"
#include "organ/groups.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace {

void Write(const std::string& name, const std::string& bytes) {
  fuzzing::WriteFile(fuzzing::WorkFolder() / name, bytes);
}

void FreshRun(const std::vector<std::string>& script) {
  platform::StartHeadlessForTest(script);
  // On the shared sandbox, in memory where the system has a RAM disc: the
  // group editor's saves sync every file they write.
  platform::SetWorkingFolder(fuzzing::WorkFolder().string());
  platform::MutableOptions().organPort = "/dev/null";
  platform::InitGraph();
  config::ResetConfig();
  config::ResetDerived();
  for (int p = 0; p < 12; ++p) config::TogglePosition(config::gConfig, p);
  config::CountConfiguration();
  config::DeriveTables();
  tune::ResetBarStore();
  tune::AllocateBars();
  tune::ResetTuneHeader();
  files::ResetPickers();
}

void Run(const std::vector<std::string>& script, void (*operation)()) {
  FreshRun(script);
  try {
    operation();
  } catch (const platform::ScriptUsedUp&) {
  }
  platform::ClosePorts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string group(reinterpret_cast<const char*>(data), size);
  fuzzing::EmptyFolder(fuzzing::WorkFolder());  // nothing left from an earlier input
  Write("A.asc", std::string("\x07\x01\x00\x07\x00\x01", 6));
  Write("B.asc", std::string("\x0A\x00\x02", 3));
  Write("TEMPDIRA", "A       .ASC\r\nB       .ASC\r\n");
  Write("TEMPDIRG", "FUZZ.GRP\r\n");

  Write("FUZZ.GRP", group);
  std::vector<std::string> keys = {"key Enter"};
  for (int i = 0; i < 16; ++i) keys.push_back(i % 7 == 3 ? "key s" : "key x");
  Run(keys, organ::PlayGroups);

  Write("FUZZ.GRP", group);
  Run({"key Enter", "key I", "key Enter", "key Right", "key D", "key Down", "key D", "key Enter",
       "key Right", "key I", "key Esc"},
      organ::MakeGroup);
  return 0;
}
