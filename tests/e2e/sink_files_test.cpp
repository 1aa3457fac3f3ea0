// SPDX-License-Identifier: GPL-2.0-or-later
// Files given to the organ port, the printer and MIDI out that a run must
// never write: another name (a hard link) of a file, a read-only file or
// folder, and a file that another run is writing. Each is refused at
// start-up with exit 2, and every file stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_helpers.h"
#include "folder_snapshot.h"
#include "voices_e2e_helpers.h"

using namespace testsupport;

namespace {

namespace fs = std::filesystem;

// The three sinks, each given the file "sink.bin" of the working folder for
// a play of the demo tune.
struct Sink {
  const char* name;
  const char* option;
};

constexpr Sink kSinks[] = {
    {"OrganPort", "--organ-port"}, {"Printer", "--printer"}, {"MidiOut", "--organ-midi"}};

std::vector<std::string> PlayInto(const char* option, const std::string& file) {
  return {"--play", "ODETOJOY.exp", option, file, "--organ-tick-ms", "1"};
}

std::string TestName(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// A hard link keeps neither the name nor the real path of the file it is
// another name of: the file itself is compared.
struct LinkCase {
  Sink sink;
  const char* target;  // a file of the demo folder, or "outside"
  const char* message;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.sink.option << " at a hard link to " << c.target;
}

class HardLinkedSinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(HardLinkedSinkTest, IsRefusedAndNoFileIsTouched) {
  TempFolder folder, outside;
  WithDemoFiles(folder);
  outside.Write("outside.txt", "outside");
  const std::string target = GetParam().target;
  fs::create_hard_link(target == "outside" ? outside.work / "outside.txt" : folder.work / target,
                       folder.work / "sink.bin");
  const auto before = Snapshot(folder.work);
  auto run = RunProgramRaw(folder, PlayInto(GetParam().sink.option, "sink.bin"));
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(run.err, "tunewerk: " + std::string(GetParam().sink.option) + " sink.bin" +
                         GetParam().message + "\n");
  ExpectUntouched(Snapshot(folder.work), before);
  EXPECT_EQ(outside.Read("outside.txt"), "outside");
}

std::vector<LinkCase> LinkCases() {
  std::vector<LinkCase> cases;
  for (const Sink& sink : kSinks) {
    cases.push_back({sink, "TUNEWERK.CON",
                     " is TUNEWERK.CON by another name (a hard link), one of TUNEWERK's own files, "
                     "which the bytes would replace: give a device or a file of its own"});
    cases.push_back({sink, "daisy.mid",
                     " is daisy.mid by another name (a hard link), one of TUNEWERK's own files, "
                     "which the bytes would replace: give a device or a file of its own"});
    cases.push_back({sink, "ODETOJOY.asc",
                     " is ODETOJOY.asc by another name (a hard link), one of TUNEWERK's own files, "
                     "which the bytes would replace: give a device or a file of its own"});
    cases.push_back({sink, "ODETOJOY.exp",
                     " is ODETOJOY.exp, which this run reads: give a device or another file"});
    cases.push_back({sink, "outside",
                     ": a file with 2 names (hard links), which the bytes would all replace: give "
                     "a file of its own"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Links, HardLinkedSinkTest, ::testing::ValuesIn(LinkCases()),
                         [](const auto& info) {
                           return TestName(std::string(info.param.sink.name) + "_" +
                                           info.param.target);
                         });

// A read-only file, or a new file in a read-only folder, is refused as the
// safe save refuses it, for root too.
struct ReadOnlyCase {
  Sink sink;
  bool folder;  // a new file in a read-only folder, else a read-only file
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.sink.option << (c.folder ? " in a read-only folder" : " at a read-only file");
}

class ReadOnlySinkTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlySinkTest, IsRefusedAsTheSafeSaveRefusesIt) {
  TempFolder folder;
  WithDemoTune(folder);
  fs::create_directory(folder.work / "locked");
  folder.Write("sink.bin", "kept");
  ASSERT_EQ(chmod((folder.work / "sink.bin").c_str(), 0444), 0);
  ASSERT_EQ(chmod((folder.work / "locked").c_str(), 0555), 0);
  const std::string file = GetParam().folder ? "locked/sink.bin" : "sink.bin";
  auto run = RunProgramRaw(folder, PlayInto(GetParam().sink.option, file));
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(run.err, "tunewerk: " + std::string(GetParam().sink.option) + " " + file + ": " +
                         (GetParam().folder ? "its folder is read-only" : "the file is read-only") +
                         "\n");
  EXPECT_EQ(folder.Read("sink.bin"), "kept");
  EXPECT_FALSE(fs::exists(folder.work / "locked" / "sink.bin"));
}

std::vector<ReadOnlyCase> ReadOnlyCases() {
  std::vector<ReadOnlyCase> cases;
  for (const Sink& sink : kSinks)
    for (bool folder : {false, true}) cases.push_back({sink, folder});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, ReadOnlySinkTest, ::testing::ValuesIn(ReadOnlyCases()),
                         [](const auto& info) {
                           return std::string(info.param.sink.name) +
                                  (info.param.folder ? "_NewFileInAReadOnlyFolder"
                                                     : "_ReadOnlyFile");
                         });

// While one run plays into a file, a second run that names it for any sink
// is refused, and the first run's bytes stay as they are.
TEST(HeldSink, ASecondRunIsRefusedWhileTheFirstWritesTheFile) {
  TempFolder folder;
  voicese2e::WithSmallOrgan(folder);
  // Middle C held for twenty bars: after its first bytes the play sends
  // nothing for a minute and a half.
  folder.Write("LONG.exp",
               voicese2e::Music(std::vector<std::string>(
                                    20, voicese2e::Bar(std::vector<std::vector<int>>(48, {2}))),
                                10));
  folder.Write("TUNE.exp", voicese2e::Music({voicese2e::Bar({{2}})}, 1));
  const pid_t first = StartProgram(folder, {"--play", "LONG", "--organ-midi", "sink.bin"});
  for (int i = 0; i < 1000 && folder.Read("sink.bin").size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string sent = folder.Read("sink.bin");
  EXPECT_GE(sent.size(), 3u);
  for (const Sink& sink : kSinks) {
    auto run = RunProgramRaw(folder, {"--play", "TUNE", sink.option, "sink.bin"});
    EXPECT_EQ(run.exitCode, 2) << sink.name << ": " << run.err;
    EXPECT_EQ(run.err, "tunewerk: " + std::string(sink.option) +
                           " sink.bin: another run of TUNEWERK is writing it: give another file, "
                           "or wait until that run ends\n")
        << sink.name;
    EXPECT_EQ(folder.Read("sink.bin"), sent) << sink.name;
  }
  kill(first, SIGINT);
  int status = 0;
  waitpid(first, &status, 0);
  // Ended, the first run holds the file no more.
  auto run = RunProgramRaw(folder, {"--play", "TUNE", "--organ-port", "sink.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
