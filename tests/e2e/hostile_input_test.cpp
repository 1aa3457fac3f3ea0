// SPDX-License-Identifier: GPL-2.0-or-later
// What the program does with input a careful user or a bad file can give it:
// options and script lines that cannot be read, files that are not regular
// files or are far too large, dumps that cannot be written, and the leftovers
// of a run that was killed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

struct OptionCase {
  const char* what;
  std::vector<std::string> args;
  std::string named;  // what the message names
};

class RefusedOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(RefusedOptionTest, EndsWithCode2NamingTheOption) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::vector<std::string> args = {"--headless"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  auto run = RunProgramRaw(folder, args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("option " + GetParam().named), std::string::npos) << run.err;
  EXPECT_FALSE(folder.Exists("TEMPDIRE"));  // refused before anything ran
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOptionTest,
    ::testing::Values(
        OptionCase{"MemoryPastItsType", {"--free-memory", "9223372036854775808"}, "--free-memory"},
        OptionCase{"DiscPastItsType", {"--disk-space=99999999999999999999"}, "--disk-space"},
        OptionCase{"NotANumber", {"--free-memory=12k"}, "--free-memory"},
        OptionCase{"Negative", {"--disk-space", "-1"}, "--disk-space"},
        OptionCase{"HourTooLarge", {"--clock", "24:00:00"}, "--clock"},
        OptionCase{"HugeHour", {"--clock", "99999999999:00:00"}, "--clock"},
        OptionCase{"ShortClock", {"--clock=12:30"}, "--clock"},
        OptionCase{"EmptyScript", {"--script="}, "--script"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HostileInput, ScriptNumberPastItsTypeNamesTheLine) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, {"key x", "move 99999999999999999999 1"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("script line 2"), std::string::npos) << run.err;
}

TEST(HostileInput, ScriptsThatAreNotRegularFilesAreRefused) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::filesystem::create_directory(folder.root / "folder");
  ASSERT_EQ(mkfifo((folder.root / "pipe").c_str(), 0644), 0);
  for (const char* name : {"folder", "pipe", "missing"}) {
    auto run = RunProgramRaw(folder, {"--script", (folder.root / name).string()});
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.err.find("cannot read the script"), std::string::npos) << run.err;
  }
}

TEST(HostileInput, ScriptLargerThanAnyScriptIsRefused) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const auto script = folder.root / "huge.script";
  { std::ofstream(script) << "key x\n"; }
  std::filesystem::resize_file(script, 16 * 1024 * 1024 + 1);  // sparse: no time to write
  auto run = RunProgramRaw(folder, {"--script", script.string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("larger than any script"), std::string::npos) << run.err;
}

TEST(HostileInput, DumpIntoAMissingFolderIsCode2) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const std::string missing = (folder.root / "no-such-folder" / "dump.txt").string();
  const auto scriptPath = folder.root / "s.script";
  { std::ofstream(scriptPath) << "key x\nkey x\nkey q\n"; }
  auto run = RunProgramRaw(folder, {"--script", scriptPath.string(), "--dump", missing});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot write the dump " + missing), std::string::npos) << run.err;

  // A dump line of the script: the run ends at that line.
  auto lineRun = RunProgram(folder, {"key x", "key x", "dump " + missing, "key q"});
  EXPECT_EQ(lineRun.exitCode, 2);
  EXPECT_NE(lineRun.err.find("script line 3: cannot write the dump"), std::string::npos)
      << lineRun.err;
  auto pngRun = RunProgram(folder, {"key x", "png " + missing + ".png", "key x", "key q"});
  EXPECT_EQ(pngRun.exitCode, 2);
  EXPECT_NE(pngRun.err.find("script line 2: cannot write the picture"), std::string::npos)
      << pngRun.err;
}

TEST(HostileInput, DumpThatFailsAtTheEndIsCode2) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const auto scriptPath = folder.root / "s.script";
  { std::ofstream(scriptPath) << "key x\nkey x\nkey q\n"; }
  // A device that takes no bytes: the dump is written and fails.
  auto run = RunProgramRaw(folder, {"--script", scriptPath.string(), "--dump", "/dev/full"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot write the dump /dev/full"), std::string::npos) << run.err;
  // A folder where the dump should go is said before anything runs.
  std::filesystem::remove(folder.work / "TEMPDIRE");
  std::filesystem::create_directory(folder.root / "dump.txt");
  auto early = RunProgramRaw(
      folder, {"--script", scriptPath.string(), "--dump", (folder.root / "dump.txt").string()});
  EXPECT_EQ(early.exitCode, 2);
  EXPECT_FALSE(folder.Exists("TEMPDIRE"));
}

TEST(HostileInput, ConfigurationThatIsAPipeIsNotFound) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder.work / "TUNEWERK.CON").c_str(), 0644), 0);
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.exitCode, 3);  // waiting in the declaration, not held by the pipe
  EXPECT_EQ(run.dump.Text(30, 15, 22), "TUNEWERK.CON not found");
  EXPECT_EQ(run.dump.Text(7, 11, 39), "Configuration is declared as being for ");
}

TEST(HostileInput, ConfigurationFarTooLargeIsNotFound) {
  TempFolder folder;
  folder.Write("TUNEWERK.CON", DemoConfig() + std::string(64 * 1024, 'x'));
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.dump.Text(30, 15, 22), "TUNEWERK.CON not found");
}

struct DocumentCase {
  const char* what;
  std::string message;
};

class UnreadableDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(UnreadableDocumentTest, ShowsTheFileErrorAndStartUpGoesOn) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const auto document = folder.work / "TUNEWERK.doc";
  const std::string what = GetParam().what;
  if (what == "Pipe") {
    ASSERT_EQ(mkfifo(document.c_str(), 0644), 0);
  }
  if (what == "Device") std::filesystem::create_symlink("/dev/zero", document);
  if (what == "Folder") std::filesystem::create_directory(document);
  if (what == "FarTooLarge") {
    folder.Write("TUNEWERK.doc", "line\r\n");
    std::filesystem::resize_file(document, 4 * 1024 * 1024 + 1);
  }
  auto run = RunProgram(folder, {"key x", "key D", DumpLine(folder, "msg"), "key x", "key x"});
  Dump msg = DumpAt(folder, "msg");
  EXPECT_EQ(msg.Text(2, 23, static_cast<int>(GetParam().message.size()) + 24),
            GetParam().message + " Press a key to continue");
  EXPECT_EQ(run.dump.header, "mode 12h border 0");  // the main menu
}

INSTANTIATE_TEST_SUITE_P(Documents, UnreadableDocumentTest,
                         ::testing::Values(DocumentCase{"Pipe", "File access denied"},
                                           DocumentCase{"Device", "File access denied"},
                                           DocumentCase{"Folder", "File access denied"},
                                           DocumentCase{"FarTooLarge", "Out of memory"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(HostileInput, LeftoversOfAKilledRunAreRemovedAtStartUp) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write(".tunewerk-q8Zr0A", std::string(230785, '\0'));  // a music file half saved
  folder.Write(".tunewerk-notes", "not ours");
  folder.Write("my.tunewerk-q8Zr0A", "not ours");
  auto run = RunProgram(folder, {"key x", "key x", "key q"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(folder.Exists(".tunewerk-q8Zr0A"));
  EXPECT_TRUE(folder.Exists(".tunewerk-notes"));
  EXPECT_TRUE(folder.Exists("my.tunewerk-q8Zr0A"));
}

TEST(HostileInput, RefiledConfigurationKeepsItsMode) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const auto path = folder.work / "TUNEWERK.CON";
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // Through the dialogs: name kept, grid left, shadow staves 2, no book templates.
  auto run =
      RunProgram(folder, {"key x", "key x", "key Enter", "key Esc", "key 2", "key N"}, {"setup"});
  std::string expected = DemoConfig();
  expected[45] = '2';
  EXPECT_TRUE(folder.Read("TUNEWERK.CON") == expected);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
