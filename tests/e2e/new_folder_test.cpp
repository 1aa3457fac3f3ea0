// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --new-folder beside what earlier runs left: the half-made copies
// of runs that were stopped go, at the next --new-folder beside them and at
// every start in their folder, and nothing else does; names as long as the
// file system takes, and a parent that is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "e2e_helpers.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

struct Start {
  const char* Name;
  std::function<RunResult(const TempFolder&)> Run;
};

void PrintTo(const Start& start, std::ostream* os) {
  *os << start.Name;
}

const Start kStarts[] = {
    {"NewFolderBesideThem",
     [](const TempFolder& f) {
       return RunProgramRaw(f, {"--new-folder", "NEW"});
     }},
    {"BatchCommand",
     [](const TempFolder& f) {
       return RunProgramRaw(f, {"--info", "NONE.exp"});
     }},
    {"Screens", [](const TempFolder& f) { return RunProgram(f, {}); }},
};

class LeftoverCopies : public ::testing::TestWithParam<Start> {};

TEST_P(LeftoverCopies, OfEndedRunsGoAndNothingElse) {
  TempFolder folder;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getpid());
  const fs::path w = folder.work;
  // A copy of today's name and one of the earlier name, half made.
  fs::create_directories(w / (".tunewerk-new." + dead) / "sub");
  folder.Write(".tunewerk-new." + dead + "/TUNEWERK.CON", "half");
  folder.Write(".tunewerk-new." + dead + "/sub/x", "deep");
  fs::create_directories(w / (".mine.tunewerk-new." + dead));
  folder.Write(".mine.tunewerk-new." + dead + "/TUNEWERK.doc", "half");
  // A link inside a leftover goes as a link: what it leads to stays.
  fs::create_directories(folder.root / "outside");
  std::ofstream(folder.root / "outside" / "keep") << "keep";
  fs::create_directory_symlink(folder.root / "outside", w / (".tunewerk-new." + dead) / "link");
  // What stays: a copy being made, names without a process number, a link
  // and a file under a leftover's name, a name of another program's.
  fs::create_directories(w / (".tunewerk-new." + alive));
  fs::create_directories(w / (".tunewerk-new.x" + dead));
  fs::create_directories(w / ("mine.tunewerk-new." + dead));
  const std::string other = std::to_string(EndedProcess());
  fs::create_directory_symlink(folder.root / "outside", w / (".tunewerk-new." + other));
  const std::string third = std::to_string(EndedProcess());
  folder.Write(".tunewerk-new." + third, "a file");

  const RunResult run = GetParam().Run(folder);
  for (const std::string& name : {".tunewerk-new." + dead, ".mine.tunewerk-new." + dead})
    EXPECT_NE(run.err.find("tunewerk: removed " + name +
                           ", a new folder left half made by a run that was stopped\n"),
              std::string::npos)
        << run.err;
  std::set<std::string> left = NamesIn(w);
  left.erase("NEW");
  left.erase("TEMPDIRE"), left.erase("TEMPDIRA"), left.erase("TEMPDIRG");
  EXPECT_EQ(left, (std::set<std::string>{".tunewerk-new." + alive, ".tunewerk-new.x" + dead,
                                         "mine.tunewerk-new." + dead, ".tunewerk-new." + other,
                                         ".tunewerk-new." + third}));
  EXPECT_EQ(TempFolder::ReadPath(folder.root / "outside" / "keep"), "keep");
  EXPECT_EQ(folder.Read(".tunewerk-new." + third), "a file");
}

INSTANTIATE_TEST_SUITE_P(Starts, LeftoverCopies, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(NewFolder, LeftoversBesideTheTargetGoToo) {
  TempFolder folder;
  const std::string dead = std::to_string(EndedProcess());
  fs::create_directories(folder.work / "organs" / (".old.tunewerk-new." + dead));
  auto run = RunProgramRaw(folder, {"--new-folder", "organs/mine"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "tunewerk: removed organs/.old.tunewerk-new." + dead +
                         ", a new folder left half made by a run that was stopped\n");
  EXPECT_EQ(NamesIn(folder.work / "organs"), (std::set<std::string>{"mine"}));
}

class LongFolderName : public ::testing::TestWithParam<int> {};

// The copy's temporary name is short: any name the file system takes works.
TEST_P(LongFolderName, IsMade) {
  TempFolder folder;
  const std::string name(static_cast<size_t>(GetParam()), 'n');
  auto run = RunProgramRaw(folder, {"--new-folder", name});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, name + ": a new working folder, a copy of the demo; start tunewerk in it\n");
  EXPECT_EQ(NamesIn(folder.work), (std::set<std::string>{name}));
  EXPECT_TRUE(fs::exists(folder.work / name / "TUNEWERK.CON"));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongFolderName, ::testing::Values(1, 240, 250, 255),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

struct Parent {
  const char* Name;
  const char* Target;
  const char* Err;
};

void PrintTo(const Parent& parent, std::ostream* os) {
  *os << parent.Name;
}

class NewFolderParent : public ::testing::TestWithParam<Parent> {};

TEST_P(NewFolderParent, ThatCannotHoldItIsSaidForWhatItIs) {
  TempFolder folder;
  folder.Write("afile", "keep");
  auto run = RunProgramRaw(folder, {"--new-folder", GetParam().Target});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, std::string("tunewerk: ") + GetParam().Err + "\n");
  EXPECT_EQ(NamesIn(folder.work), (std::set<std::string>{"afile"}));
  EXPECT_EQ(folder.Read("afile"), "keep");
}

INSTANTIATE_TEST_SUITE_P(Parents, NewFolderParent,
                         ::testing::Values(Parent{"Missing", "missing/x",
                                                  "the folder missing is not there: make it first"},
                                           Parent{"MissingDeeper", "a/b/x",
                                                  "the folder a/b is not there: make it first"},
                                           Parent{"AFile", "afile/x", "afile is not a folder"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
