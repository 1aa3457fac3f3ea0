// SPDX-License-Identifier: GPL-2.0-or-later
// The book commands on a fuzzed organ profile and fuzzed bars: --check (with
// --geometry and --bars), --repair, --cut (with --bed) and --gcode (for a
// punch or a laser added to the profile), for the demo organ or one of the
// scale folders' organs. Whatever the profile and the bars,
// each command ends with 0, 1 or 2, and --repair writes a file of the size of
// the tune with its header as it was.
//
// The input: one byte of choices, two bytes (low first) of the length of the
// profile, the profile, then the bars; with bit 5 of the choices the bars are
// preceded by a tune header of their own, else the demo tune's is taken.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "fuzz_support.h"
#include "machine/gcode_command.h"
#include "printing/book_commands.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

struct OrganFile {
  std::string config;   // TUNEWERK.CON
  size_t barBytes = 0;  // of one bar of its music files
};

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(TUNEWERK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fuzzing::Require(!bytes.empty(), "the example files of the source tree are there");
  return bytes;
}

const std::vector<OrganFile>& Organs() {
  static const std::vector<OrganFile> organs = [] {
    std::vector<OrganFile> made;
    for (const char* folder : {"examples/demo", "examples/organs/20-note",
                               "examples/organs/26-note", "examples/organs/31-note"}) {
      OrganFile organ{SourceFile(std::string(folder) + "/TUNEWERK.CON")};
      config::OrganConfig c;
      config::DecodeConfig(reinterpret_cast<const uint8_t*>(organ.config.data()),
                           organ.config.size(), c);
      config::DerivedConfig d;
      config::CountConfiguration(c.UsedKeyMap, d);
      organ.barBytes = static_cast<size_t>(tune::kBarColumns * d.ColumnBytes);
      made.push_back(organ);
    }
    return made;
  }();
  return organs;
}

const std::string& DemoHeader() {
  static const std::string header =
      SourceFile("examples/demo/ODETOJOY.exp").substr(0, tune::kTuneHeaderSize);
  return header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the commands print is of no use here; their crashes still show.
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  fuzzing::Input input{data, size};
  const uint8_t choice = input.Byte();
  const size_t profileBytes = input.Byte() | static_cast<size_t>(input.Byte()) << 8;
  const std::string_view profile = input.Bytes(profileBytes);
  const std::string header =
      (choice & 0x20) ? std::string(input.Bytes(tune::kTuneHeaderSize)) : DemoHeader();
  const OrganFile& organ = Organs()[choice & 3];
  std::string_view bars = input.Rest();
  bars = bars.substr(0, bars.size() - bars.size() % organ.barBytes);

  fuzzing::FreshRun({});
  config::ResetConfig();
  config::ResetDerived();
  config::ResetProfile();
  tune::ResetBarStore();
  tune::ResetTuneHeader();
  const std::filesystem::path work = fuzzing::WorkFolder();
  fuzzing::WriteFile(work / "TUNEWERK.CON", organ.config);
  // --gcode (the cut's choice with bit 6) on a machine of its own after the
  // fuzzed lines, a laser with bit 7, else a punch.
  const bool gcode = ((choice >> 2) & 3) == 3 && (choice & 0x40);
  const char* machine = !gcode             ? ""
                        : (choice & 0x80) ? "\n[machine]\nkind = laser\npower = 10\nfeed = 600\n"
                                          : "\n[machine]\nkind = punch\n";
  fuzzing::WriteFile(work / "TUNEWERK.INI", std::string(profile) + machine);
  const std::string tune = header + std::string(bars);
  fuzzing::WriteFile(work / "TUNE.exp", tune);

  int code = 0;
  switch ((choice >> 2) & 3) {
    case 0:
      code = printing::CheckCommand({"TUNE"});
      break;
    case 1:
      code = printing::CheckCommand(
          {"TUNE", "--geometry", "--bars", std::to_string(1 + (choice >> 6)) + ":3"});
      break;
    case 2: {
      code = printing::RepairCommand({"TUNE", "OUT.exp"});
      std::ifstream in(work / "OUT.exp", std::ios::binary);
      const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (code != 2 && header.size() == tune::kTuneHeaderSize) {
        fuzzing::Require(out.size() == tune.size(), "the repaired tune is as long as the tune");
        fuzzing::Require(out.compare(0, header.size(), header) == 0,
                         "the repaired tune keeps its header");
      }
      break;
    }
    case 3:
      code = gcode              ? machine::GcodeCommand({"TUNE"})
             : (choice & 0x10) ? printing::CutCommand({"TUNE", "--bed", "300x200"})
                               : printing::CutCommand({"TUNE"});
      break;
  }
  fuzzing::Require(code >= 0 && code <= 2, "a command ends with 0, 1 or 2");
  return 0;
}
