// SPDX-License-Identifier: GPL-2.0-or-later
// The screen dump and the pictures of a headless run are never written over
// the script, another file the run reads or one of the program's own files:
// refused with exit 2 and the file left as it was, by whatever path it is
// named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "folder_snapshot.h"

using namespace testsupport;

namespace {

namespace fs = std::filesystem;

struct DumpCase {
  const char* what;
  std::string dumpOption;  // --dump's file, when not empty ("WORK" is the working folder)
  std::string scriptLine;  // a last script line, when not empty
  const char* message;     // on standard error, after "tunewerk: "
};

void PrintTo(const DumpCase& c, std::ostream* os) {
  *os << c.what;
}

class DumpOverARunFileTest : public ::testing::TestWithParam<DumpCase> {};

TEST_P(DumpOverARunFileTest, IsRefusedAndTheFileStays) {
  TempFolder folder;
  WithDemoFiles(folder);
  auto inWork = [&](std::string text) {
    for (size_t at; (at = text.find("WORK")) != std::string::npos;)
      text.replace(at, 4, folder.work.string());
    return text;
  };
  std::string script = "key x\n";
  if (!GetParam().scriptLine.empty()) script += inWork(GetParam().scriptLine) + "\n";
  folder.Write("s.txt", script);
  const auto before = Snapshot(folder.work);
  std::vector<std::string> args = {"--headless", "--script", "s.txt"};
  if (!GetParam().dumpOption.empty())
    args.insert(args.end(), {"--dump", inWork(GetParam().dumpOption)});
  auto run = RunProgramRaw(folder, args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(run.err, "tunewerk: " + inWork(GetParam().message) + "\n");
  // The start-up's list files may come before the line is reached.
  ExpectKept(Snapshot(folder.work), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, DumpOverARunFileTest,
    ::testing::Values(
        DumpCase{"DumpIsTheScript", "s.txt", "",
                 "cannot write the dump s.txt: it is s.txt, which this run reads"},
        DumpCase{"DumpIsTheScriptByAnotherPath", "./s.txt", "",
                 "cannot write the dump ./s.txt: it is s.txt, which this run reads"},
        DumpCase{"DumpIsTheScriptByItsWholePath", "WORK/s.txt", "",
                 "cannot write the dump WORK/s.txt: it is s.txt, which this run reads"},
        DumpCase{"DumpLineIsTheScript", "", "dump s.txt",
                 "script line 2: cannot write the dump s.txt: it is s.txt, which this run reads"},
        DumpCase{"PngLineIsTheScript", "", "png ./s.txt",
                 "script line 2: cannot write the picture ./s.txt: it is s.txt, which this run "
                 "reads"},
        DumpCase{"DumpLineIsTheConfiguration", "", "dump TUNEWERK.CON",
                 "script line 2: cannot write the dump TUNEWERK.CON: it is one of TUNEWERK's own "
                 "files, which a dump would replace"},
        DumpCase{"PngLineIsATune", "", "png WORK/ODETOJOY.exp",
                 "script line 2: cannot write the picture WORK/ODETOJOY.exp: it is one of "
                 "TUNEWERK's own files, which a picture would replace"}),
    [](const auto& info) { return std::string(info.param.what); });

// A dump beside the script, and one over a file of its own kind, are written.
TEST(DumpFiles, ADumpBesideTheScriptIsWritten) {
  TempFolder folder;
  WithDemoFiles(folder);
  folder.Write("s.txt", "key x\ndump early.txt\n");
  folder.Write("late.txt", "an earlier dump");
  auto run = RunProgramRaw(folder, {"--headless", "--script", "s.txt", "--dump", "late.txt"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("s.txt"), "key x\ndump early.txt\n");
  EXPECT_EQ(folder.Read("early.txt").rfind("mode ", 0), 0u);
  EXPECT_EQ(folder.Read("late.txt").rfind("mode ", 0), 0u);
}

}  // namespace
