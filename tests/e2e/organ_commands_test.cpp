// SPDX-License-Identifier: GPL-2.0-or-later
// The organ commands without the screens, on the real binary: --compress
// and --play, the organ port and printer paths, and Ctrl+C during a play.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "organ_e2e_helpers.h"
#include "support/raw_terminal.h"

using namespace testsupport;
using namespace organe2e;

namespace {

constexpr int kB = 6;

// A music file for the demo organ: title, ticks of every bar, the bars.
std::string MusicFile(const std::vector<std::string>& bars, const std::vector<int>& ticks) {
  std::string h(385, '\0');
  h[0] = 4;
  h.replace(1, 4, "Test");
  for (int i = 0; i < 320; ++i)
    h[62 + i] = static_cast<char>(i < static_cast<int>(ticks.size()) ? ticks[i] : 7);
  h[382] = 1;
  for (const auto& bar : bars) h += bar;
  return h;
}

// A bar whose 48 columns all sound the top note (column position 0).
std::string SameBar() {
  std::string bar(48 * kB, '\0');
  for (int c = 0; c < 48; ++c) bar[c * kB] = 1;
  return bar;
}

// A bar whose columns alternate between the top note and silence.
std::string AlternatingBar() {
  std::string bar(48 * kB, '\0');
  for (int c = 0; c < 48; c += 2) bar[c * kB] = 1;
  return bar;
}

TEST(CompressCommand, WritesTheFoldedRecords) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNE.exp", MusicFile({SameBar(), std::string(48 * kB, '\0')}, {7, 7}));
  auto run = RunProgramRaw(folder, {"--compress", "TUNE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Bar 2 is empty: the save writes bar 1 only.
  EXPECT_EQ(folder.Read("TUNE.asc"), Record(245, 1) + Record(91, 1));
  EXPECT_EQ(run.out, "TUNE.asc: 14 bytes (hexadecimal E), bars 1 to 1\n");
}

// The manual's worked example: middle C, E and G, violin and bass drum in
// every column of one bar of the demo organ (column positions 24, 20, 17,
// and the controls after the 37 notes at 37 and 39).
TEST(CompressCommand, DemoOrganChordAsTheManualShowsIt) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::string bar(48 * kB, '\0');
  for (int c = 0; c < 48; ++c)
    for (int p : {24, 20, 17, 37, 39}) bar[c * kB + p / 8] |= static_cast<char>(1 << (p % 8));
  folder.Write("CHORD.exp", MusicFile({bar}, {7}));
  auto run = RunProgramRaw(folder, {"--compress", "CHORD"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("CHORD.asc"), std::string("\xF5\x00\xA0\x01\x12\x00\x00"
                                                  "\x5B\x00\xA0\x01\x12\x00\x00",
                                                  14));
}

TEST(CompressCommand, OutputNameAndTicksPerBar) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("tune.EXP", MusicFile({SameBar(), AlternatingBar()}, {50, 100}));
  auto run = RunProgramRaw(folder, {"--compress", "TUNE.exp", "EPROM.asc"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += Record(200, 1);
  for (int c = 0; c < 48; ++c) expected += Record(100, c % 2 ? 0 : 1);
  EXPECT_EQ(folder.Read("EPROM.asc"), expected);
  EXPECT_FALSE(folder.Exists("TUNE.asc"));
}

struct BadCompress {
  const char* name;
  bool withOrgan;
  std::string music;
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const BadCompress& c, std::ostream* os) {
  *os << c.name;
}

class BadCompressInput : public ::testing::TestWithParam<BadCompress> {};

TEST_P(BadCompressInput, ExitsTwoWithAMessage) {
  const BadCompress& c = GetParam();
  TempFolder folder;
  if (c.withOrgan) WithDemoOrgan(folder);
  if (!c.music.empty()) folder.Write("TUNE.exp", c.music);
  std::vector<std::string> args = {"--compress"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  auto run = RunProgramRaw(folder, args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_FALSE(folder.Exists("TUNE.asc"));
}

INSTANTIATE_TEST_SUITE_P(
    CompressCommand, BadCompressInput,
    ::testing::Values(
        BadCompress{"NoOrgan",
                    false,
                    MusicFile({SameBar()}, {7}),
                    {"TUNE"},
                    "TUNEWERK.CON: File not found."},
        BadCompress{"NoTune", true, "", {"TUNE"}, "TUNE.exp: File not found."},
        BadCompress{"OtherOrgan",
                    true,
                    MusicFile({SameBar()}, {7}) + "x",
                    {"TUNE"},
                    "TUNE.exp does not fit this organ: its bars are not 288 bytes each"},
        BadCompress{"ShortHeader", true, "short", {"TUNE"}, "TUNE.exp is not a music file"},
        BadCompress{"Silent",
                    true,
                    MusicFile({std::string(48 * kB, '\0')}, {7}),
                    {"TUNE"},
                    "holds no notes"},
        BadCompress{"OutOutsideTheFolder",
                    true,
                    MusicFile({SameBar()}, {7}),
                    {"TUNE", "../x.asc"},
                    "../x.asc is not a file name in the working folder"},
        BadCompress{"TuneOutsideTheFolder",
                    true,
                    MusicFile({SameBar()}, {7}),
                    {"../work/TUNE"},
                    "is not a tune name"},
        BadCompress{"NoArguments", true, "", {}, "usage: tunewerk --compress TUNE [OUT.asc]"}),
    [](const ::testing::TestParamInfo<BadCompress>& info) { return std::string(info.param.name); });

TEST(PlayCommand, CompressedFileToACaptureFile) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNE.asc", Records(3, 1));
  auto run = RunProgramRaw(folder, {"--play", "TUNE", "--organ-port", PortPath(folder)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(PortBytes(folder), Records(3, 1) + Stop());
  EXPECT_EQ(run.err, "record 3 of 3, 0:00.3 of 0:00.3\n");
}

TEST(PlayCommand, MusicFilePlaysItsBarsWithLeadInAndStop) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNE.exp", MusicFile({SameBar(), AlternatingBar()}, {7, 9}));
  auto run = RunProgramRaw(folder, {"--play", "TUNE.exp", "--organ-port", PortPath(folder)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected = LeadIn();
  for (int c = 0; c < 48; ++c) expected += Record(7, 1);
  for (int c = 0; c < 48; ++c) expected += Record(9, c % 2 ? 0 : 1);
  EXPECT_EQ(PortBytes(folder), expected + Stop());
  EXPECT_EQ(run.err, "bar 2 of 2, 0:07.7 of 0:07.7\n");
}

TEST(PlayCommand, FileOfAnotherOrganIsNotPlayed) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNE.asc", Records(3, 1) + "\x01");
  auto run = RunProgramRaw(folder, {"--play", "TUNE.asc", "--organ-port", PortPath(folder)});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(
      run.err,
      "tunewerk: TUNE.asc does not fit this organ: its 22 bytes are not whole records of 7\n");
  EXPECT_FALSE(std::filesystem::exists(PortPath(folder)));
}

TEST(PlayCommand, UnusableNamesAreRefused) {
  TempFolder folder;
  WithDemoOrgan(folder);
  for (const char* name : {"../TUNE.asc", "TUNE.mid", "TOOLONGNAME.asc"}) {
    auto run = RunProgramRaw(folder, {"--play", name, "--organ-port", PortPath(folder)});
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.err.find("is not a music file (.exp) or compressed file (.asc)"),
              std::string::npos)
        << run.err;
  }
}

TEST(PortPaths, FifoOrFolderIsRefusedAtStartUp) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const std::string fifo = (folder.root / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto play = RunProgramRaw(folder, {"--play", "TUNE", "--organ-port", fifo});
  EXPECT_EQ(play.exitCode, 2);
  EXPECT_EQ(play.err, "tunewerk: --organ-port " + fifo +
                          " is a FIFO: give a character device or a regular file\n");
  auto menu = RunProgram(folder, {"key x"}, {"--printer", folder.root.string()});
  EXPECT_EQ(menu.exitCode, 2);
  EXPECT_NE(menu.err.find("is a folder: give a character device or a regular file"),
            std::string::npos);
}

TEST(PortPaths, RunThatPrintsAndPlaysNothingLeavesTheFilesAlone) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("keep.bin", "kept");
  folder.Write("print.prn", "kept too");
  // (A port or printer that is one of the program's own files is refused
  // before the run starts: see data_safety_test.cpp.)
  auto run = RunProgram(folder, FromMenu({"key q"}),
                        {"--printer", (folder.work / "print.prn").string(), "--organ-port",
                         (folder.work / "keep.bin").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("TUNEWERK.CON"), DemoConfig());
  EXPECT_EQ(folder.Read("keep.bin"), "kept");
  EXPECT_EQ(folder.Read("print.prn"), "kept too");
}

// A character device that takes bytes only as fast as they are read from
// it, as an organ interface does: a pseudo-terminal in raw mode.
TEST(PlayCommand, CtrlCOnADeviceStopsAfterTheRecordAndSendsTheStopColumn) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const std::string tune = Records(40000, 1);
  folder.Write("LONG.asc", tune);
  int master = -1, slave = -1;
  char name[256];
  ASSERT_TRUE(OpenRawTerminal(master, slave, name));

  Spawned child = SpawnProgram(folder, {"--play", "LONG", "--organ-port", name});
  close(slave);
  // Let the play fill what the device holds, then stop it.
  std::string got;
  char buffer[4096];
  for (int i = 0; i < 5; ++i) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  kill(child.pid, SIGINT);
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has closed the device
    got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(WaitProgram(child), 130);
  close(master);
  ASSERT_GE(got.size(), 2u * kRecord);
  ASSERT_LT(got.size(), tune.size());
  EXPECT_EQ(got.size() % kRecord, 0u);
  EXPECT_EQ(got.substr(0, got.size() - kRecord), tune.substr(0, got.size() - kRecord));
  EXPECT_EQ(got.substr(got.size() - kRecord), Stop());
  const std::string err = TempFolder::ReadPath(child.errPath);
  EXPECT_NE(err.find("record "), std::string::npos) << err;
  EXPECT_NE(err.find(" of 40000,"), std::string::npos) << err;
}

TEST(PlayCommand, CtrlCStopsTheVirtualOrgan) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("LONG.asc", Records(1000, 1));  // ten seconds of music
  Spawned child = SpawnProgram(folder, {"--play", "LONG.asc"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child.pid, SIGINT);
  EXPECT_EQ(WaitProgram(child), 130);
  const std::string err = TempFolder::ReadPath(child.errPath);
  EXPECT_NE(err.find(" of 1000, "), std::string::npos) << err;
  EXPECT_EQ(err.find("record 1000 of 1000"), std::string::npos) << err;
}

// The virtual organ sounds through the synthesizer module; a dummy audio
// device renders the sound and throws it away.
TEST(PlayCommand, VirtualOrganSoundsOnADummyAudioDevice) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("SHORT.asc", Record(10, 1) + Record(10, 3) + Record(10, 0));
  auto run = RunProgramRaw(folder, {"--play", "SHORT.asc"}, {{"SDL_AUDIODRIVER", "dummy"}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "record 3 of 3, 0:00.3 of 0:00.3\n");
}

}  // namespace
