// SPDX-License-Identifier: GPL-2.0-or-later
// The opener of a sink's file when its first byte comes: the files it
// refuses, as the safe save refuses them (root included), and the lock that
// keeps a file to the run that writes it.
#include "platform/sink_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

namespace fs = std::filesystem;

struct RefusedFile {
  const char* what;
  // Makes what is at the sink's path; returns the path given to the opener.
  std::string (*prepare)(const testsupport::TempFolder& folder);
  int error;
  const char* why;
};

void PrintTo(const RefusedFile& c, std::ostream* os) {
  *os << c.what;
}

std::string Kept(const testsupport::TempFolder& folder) {
  folder.Write("kept.txt", "kept");
  return (folder.work / "kept.txt").string();
}

class SinkFileRefusedTest : public ::testing::TestWithParam<RefusedFile> {
 protected:
  void SetUp() override { testsupport::FreshMachine(); }
  testsupport::TempFolder folder;
};

TEST_P(SinkFileRefusedTest, NothingIsWrittenOrMade) {
  const std::string path = GetParam().prepare(folder);
  const bool there = fs::exists(path);
  std::string why;
  const int fd = platform::OpenSinkFile(path, true, why);
  if (fd >= 0) close(fd);
  EXPECT_EQ(fd, -GetParam().error) << why;
  EXPECT_EQ(why, GetParam().why);
  EXPECT_EQ(testsupport::TempFolder::ReadPath(folder.work / "kept.txt"), "kept");
  EXPECT_EQ(fs::exists(path), there);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SinkFileRefusedTest,
    ::testing::Values(
        RefusedFile{"hard_link",
                    [](const testsupport::TempFolder& f) {
                      fs::create_hard_link(Kept(f), f.work / "sink.bin");
                      return (f.work / "sink.bin").string();
                    },
                    EACCES,
                    "a file with 2 names (hard links), which the bytes would all replace: give a "
                    "file of its own"},
        RefusedFile{"read_only_file",
                    [](const testsupport::TempFolder& f) {
                      const std::string path = Kept(f);
                      chmod(path.c_str(), 0444);
                      return path;
                    },
                    EACCES, "the file is read-only"},
        RefusedFile{"new_file_in_a_read_only_folder",
                    [](const testsupport::TempFolder& f) {
                      Kept(f);
                      fs::create_directory(f.work / "locked");
                      chmod((f.work / "locked").c_str(), 0555);
                      return (f.work / "locked" / "sink.bin").string();
                    },
                    EACCES, "its folder is read-only"},
        RefusedFile{"link_to_a_file",
                    [](const testsupport::TempFolder& f) {
                      fs::create_symlink(Kept(f), f.work / "sink.bin");
                      return (f.work / "sink.bin").string();
                    },
                    ENODEV, "a link to a file, not to a device: name the file itself"}),
    [](const auto& info) { return std::string(info.param.what); });

class SinkFileLockTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::FreshMachine(); }
  std::string PathOf(const std::string& name) const { return (folder.work / name).string(); }
  testsupport::TempFolder folder;
};

// Two opens stand for two runs: the lock belongs to an open file, not to the
// process, so that the second is refused before it empties the file.
TEST_F(SinkFileLockTest, AFileIsHeldByTheRunThatOpenedItUntilItIsClosed) {
  std::string why;
  const int first = platform::OpenSinkFile(PathOf("sink.bin"), true, why);
  ASSERT_GE(first, 0) << why;
  ASSERT_EQ(write(first, "first", 5), 5);
  const int second = platform::OpenSinkFile(PathOf("sink.bin"), true, why);
  EXPECT_EQ(second, -EBUSY);
  EXPECT_EQ(why, "another run of TUNEWERK is writing it");
  EXPECT_EQ(folder.Read("sink.bin"), "first");

  platform::Options options;
  EXPECT_FALSE(platform::SinkPathUsable("--printer", PathOf("sink.bin"), options, false, why));
  EXPECT_EQ(why, "--printer " + PathOf("sink.bin") +
                     ": another run of TUNEWERK is writing it: give another file, or wait until "
                     "that run ends");
  // The start-up's look takes no lock: the run that holds the file goes on.
  ASSERT_EQ(write(first, " and on", 7), 7);
  EXPECT_EQ(folder.Read("sink.bin"), "first and on");

  close(first);
  EXPECT_TRUE(platform::SinkPathUsable("--printer", PathOf("sink.bin"), options, false, why))
      << why;
  const int again = platform::OpenSinkFile(PathOf("sink.bin"), true, why);
  EXPECT_GE(again, 0) << why;
  if (again >= 0) close(again);
  EXPECT_EQ(folder.Read("sink.bin"), "");  // started afresh by the run that now writes it
}

TEST_F(SinkFileLockTest, DevicesAreNeitherLockedNorRefusedForIt) {
  std::string why;
  const int first = platform::OpenSinkFile("/dev/null", true, why);
  const int second = platform::OpenSinkFile("/dev/null", true, why);
  EXPECT_GE(first, 0);
  EXPECT_GE(second, 0) << why;
  for (int fd : {first, second})
    if (fd >= 0) close(fd);
}

}  // namespace
