// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --render into FLAC and Ogg Vorbis on the real binary: as long as
// the WAV to the frame (FLAC with its very samples), nothing left behind by a
// render that a signal ends, and one longest render for every format.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <set>
#include <thread>
#include <tuple>

#include "render_e2e_helpers.h"

using namespace testsupport;
using namespace voicese2e;
using namespace rendere2e;

namespace {

struct Format {
  const char* Name;
  const char* Extension;
  bool Lossless;
};

const Format kFormats[] = {{"Flac", "flac", true}, {"Ogg", "ogg", false}};

void PrintTo(const Format& format, std::ostream* os) {
  *os << format.Name;
}

bool CannotWrite(const RunResult& run) {
  return run.exitCode == 2 && run.err.find("cannot write") != std::string::npos;
}

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class RenderFormat : public ::testing::TestWithParam<Format> {};

TEST_P(RenderFormat, AsLongAsTheWavAndThePrintedLength) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  const std::string name = std::string("TUNE.") + GetParam().Extension;
  auto run = RunProgramRaw(folder, {"--render", "TUNE", name});
  if (CannotWrite(run)) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            name + ": 0:06.4 of sound (282681 frames at 44100 Hz, stereo) from TUNE.exp\n");
  ASSERT_EQ(RunProgramRaw(folder, {"--render", "TUNE"}).exitCode, 0);
  const Wave wav = ReadWave(folder.Read("TUNE.wav"));
  const Wave sound = ReadSoundFile(folder.work / name);
  ASSERT_EQ(wav.Frames(), 282681);
  EXPECT_EQ(sound.Frames(), wav.Frames());
  if (GetParam().Lossless) {
    EXPECT_TRUE(sound.samples == wav.samples);
    const std::string again = std::string("AGAIN.") + GetParam().Extension;
    ASSERT_EQ(RunProgramRaw(folder, {"--render", "TUNE", again}).exitCode, 0);
    EXPECT_TRUE(folder.Read(again) == folder.Read(name));  // byte for byte
    std::filesystem::remove(folder.work / again);
  } else {
    EXPECT_GT(sound.Peak(0.15, 1.25), 1000);
    EXPECT_LT(sound.Peak(3.5, 6.41), 100);
  }
  EXPECT_EQ(NamesIn(folder.work),
            (std::set<std::string>{"TUNEWERK.CON", "TUNE.exp", "TUNE.wav", name}));
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.Name); });

struct Ending {
  const char* Name;
  int Signal;
};

const Ending kEndings[] = {{"Sigint", SIGINT}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};

void PrintTo(const Ending& ending, std::ostream* os) {
  *os << ending.Name;
}

// Whether the process holds a file of one of the folders open (a file
// without a name too: its link then reads "FOLDER/#NUMBER (deleted)").
bool HoldsAFileIn(pid_t pid, const std::vector<std::string>& folders) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string link(target, static_cast<size_t>(n));
    for (const std::string& folder : folders)
      if (link.rfind(folder + "/", 0) == 0) found = true;
  }
  closedir(dir);
  return found;
}

class RenderEndedBy : public ::testing::TestWithParam<std::tuple<Format, Ending>> {};

TEST_P(RenderEndedBy, ASignalLeavesNothingBehind) {
  const auto& [format, ending] = GetParam();
  TempFolder folder;
  WithSmallOrgan(folder);
  // Twenty bars of middle C: sixteen minutes of sound, far more than the
  // render gets done before the signal.
  const std::string tune =
      Music(std::vector<std::string>(20, Bar(std::vector<std::vector<int>>(48, {2}))), 100);
  folder.Write("LONG.exp", tune);
  const std::filesystem::path temp = folder.root / "tmp";
  std::filesystem::create_directories(temp);
  const std::string name = std::string("LONG.") + format.Extension;
  const Spawned render =
      SpawnProgram(folder, {"--render", "LONG", name}, {{"TMPDIR", temp.string()}});
  // Signalled once it writes its sound, wherever it writes it.
  bool writing = false;
  for (int i = 0; i < 2000 && !writing; ++i) {
    writing = HoldsAFileIn(render.pid, {folder.work.string(), temp.string()});
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!writing) {
    const int code = WaitProgram(render);
    const std::string err = TempFolder::ReadPath(render.errPath);
    if (code == 2 && err.find("cannot write") != std::string::npos) GTEST_SKIP() << err;
    FAIL() << "the render never wrote: " << err;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(render.pid, ending.Signal);
  EXPECT_NE(WaitProgram(render), 0);
  EXPECT_TRUE(NamesIn(temp).empty());
  EXPECT_EQ(NamesIn(folder.work), (std::set<std::string>{"TUNEWERK.CON", "LONG.exp"}));
  EXPECT_EQ(folder.Read("LONG.exp"), tune);
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderEndedBy,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kEndings)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" +
                                  std::get<1>(info.param).Name;
                         });

class RenderTooLong : public ::testing::TestWithParam<const char*> {};

// A compressed file of 8471 records of 255 ticks: 6 hours and 1 second of
// play, with the release 6 hours and 2.5 seconds of sound.
TEST_P(RenderTooLong, RefusedUpFrontInEveryFormat) {
  TempFolder folder;
  WithSmallOrgan(folder);
  std::string records;
  for (int r = 0; r < 8471; ++r) records += std::string{'\xFF', '\x01', '\x00'};
  folder.Write("LONG.asc", records);
  const std::string name = std::string("LONG.") + GetParam();
  auto run = RunProgramRaw(folder, {"--render", "LONG.asc", name});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "tunewerk: the tune is too long to render (at most 6 hours of sound)\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(NamesIn(folder.work), (std::set<std::string>{"TUNEWERK.CON", "LONG.asc"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderTooLong, ::testing::Values("wav", "flac", "ogg"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
