// SPDX-License-Identifier: GPL-2.0-or-later
// Every command takes an option's value as the next word or after '=': both
// forms give the same files, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

struct FormCase {
  const char* name;
  std::vector<std::string> spaced;  // OUTPUT stands for the file that the run writes
  std::vector<std::string> joined;
  const char* output;
};

class OptionForms : public ::testing::TestWithParam<FormCase> {};

std::string RunIn(const std::vector<std::string>& args, const std::string& output) {
  TempFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("examples/demo")))
    std::filesystem::copy(entry.path(), folder.work / entry.path().filename());
  const std::string path = (folder.root / "out.bin").string();
  std::vector<std::string> line;
  for (const std::string& a : args) {
    std::string word = a;
    if (const size_t at = word.find("OUTPUT"); at != std::string::npos) word.replace(at, 6, path);
    line.push_back(word);
  }
  auto run = RunProgramRaw(folder, line);
  EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
  return output == std::string("OUTPUT") ? TempFolder::ReadPath(path) : folder.Read(output);
}

TEST_P(OptionForms, GiveTheSameBytes) {
  const FormCase& c = GetParam();
  const std::string spaced = RunIn(c.spaced, c.output);
  EXPECT_FALSE(spaced.empty());
  EXPECT_TRUE(spaced == RunIn(c.joined, c.output));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OptionForms,
    ::testing::Values(FormCase{"Play",
                               {"--play", "ODETOJOY.asc", "--organ-port", "OUTPUT"},
                               {"--play", "ODETOJOY.asc", "--organ-port=OUTPUT"},
                               "OUTPUT"},
                      FormCase{"ExportMidi",
                               {"--export-midi", "ODETOJOY", "ode.mid", "--organ-tick-ms", "20"},
                               {"--export-midi", "ODETOJOY", "ode.mid", "--organ-tick-ms=20"},
                               "ode.mid"},
                      FormCase{"Template",
                               {"--template", "ODETOJOY", "--bars", "2:3", "--spacing", "30",
                                "--no-pdf", "--printer", "OUTPUT"},
                               {"--template", "ODETOJOY", "--bars=2:3", "--spacing=30", "--no-pdf",
                                "--printer=OUTPUT"},
                               "OUTPUT"},
                      FormCase{"Convert",
                               {"--convert", "daisy.mid", "--spreader", "96", "--leader", "3"},
                               {"--convert", "daisy.mid", "--spreader=96", "--leader=3"},
                               "daisy.exp"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
