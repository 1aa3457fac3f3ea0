// Files with DOS result codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_files.h"
#include "platform/platform.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

struct ErrnoCase {
  int osError;
  bool writing;
  int dosCode;
};

class DosCodeTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(DosCodeTest, MapsOperatingSystemErrors) {
  EXPECT_EQ(platform::DosCodeFor(GetParam().osError, GetParam().writing), GetParam().dosCode);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DosCodeTest,
    ::testing::Values(ErrnoCase{ENOENT, false, 2}, ErrnoCase{ENOTDIR, false, 3},
                      ErrnoCase{EMFILE, false, 4}, ErrnoCase{EACCES, true, 5},
                      ErrnoCase{EROFS, true, 5}, ErrnoCase{ENOSPC, true, 101},
                      ErrnoCase{EIO, false, 100}, ErrnoCase{EIO, true, 101},
                      ErrnoCase{EBADF, false, 6}));

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FreshMachine();
    platform::SetWorkingFolder(folder.work.string());
  }
  void TearDown() override { platform::SetWorkingFolder("."); }
  testsupport::TempFolder folder;
};

TEST_F(DosFilesTest, NamesMatchWithoutRegardToCase) {
  folder.Write("Tune.Exp", "abc");
  platform::DosFile file;
  platform::OpenRead(file, "TUNE.EXP");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  uint8_t bytes[3];
  EXPECT_EQ(platform::ReadBytes(file, bytes, 3), 3u);
  EXPECT_EQ(platform::TakeIoCode(), 0);
}

TEST_F(DosFilesTest, CreateReplacesTheFileUnderItsOwnSpelling) {
  folder.Write("tunewerk.con", "old");
  platform::DosFile file;
  platform::Create(file, "TUNEWERK.CON");
  platform::WriteText(file, "new");
  platform::Close(file);
  EXPECT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(folder.Read("tunewerk.con"), "new");
  EXPECT_FALSE(folder.Exists("TUNEWERK.CON"));
}

TEST_F(DosFilesTest, NewFileKeepsTheSystemsSpelling) {
  platform::DosFile file;
  platform::Create(file, "TEMPDIRE");
  platform::WriteLine(file, "A       .EXP");
  platform::Close(file);
  EXPECT_EQ(folder.Read("TEMPDIRE"), "A       .EXP\r\n");
}

TEST_F(DosFilesTest, MissingFileIsCode2AndPendingUntilTaken) {
  platform::DosFile file;
  platform::OpenRead(file, "NONE.EXP");
  platform::DosFile other;
  folder.Write("HERE.EXP", "x");
  platform::OpenRead(other, "HERE.EXP");  // ignored while a code is pending
  EXPECT_EQ(platform::TakeIoCode(), 2);
  EXPECT_EQ(platform::TakeIoCode(), 0);
}

TEST_F(DosFilesTest, ReadingPastTheEndIsCode100) {
  folder.Write("SHORT.EXP", "ab");
  platform::DosFile file;
  platform::OpenRead(file, "SHORT.EXP");
  uint8_t bytes[4] = {};
  EXPECT_EQ(platform::ReadBytes(file, bytes, 4), 2u);
  EXPECT_EQ(platform::TakeIoCode(), 100);
}

TEST_F(DosFilesTest, AbandonedWriteLeavesTheOldFileWhole) {
  folder.Write("SONG.EXP", "the old tune");
  {
    platform::DosFile file;
    platform::Create(file, "SONG.EXP");
    platform::WriteText(file, "half");
  }  // given up without Close, as after a failed write
  EXPECT_EQ(folder.Read("SONG.EXP"), "the old tune");
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.work)) (void)entry, ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST_F(DosFilesTest, FullDiscFailsTheWriteAndKeepsTheOldFile) {
  folder.Write("SONG.EXP", "the old tune");
  platform::MutableOptions().diskSpace = 10;
  platform::DosFile file;
  platform::Create(file, "SONG.EXP");
  platform::WriteText(file, "0123456789ABCDEF");
  EXPECT_EQ(platform::TakeIoCode(), 101);
  platform::Close(file);
  platform::MutableOptions().diskSpace.reset();
  EXPECT_EQ(folder.Read("SONG.EXP"), "the old tune");
}

TEST_F(DosFilesTest, WriteProtectedFolderIsAccessDenied) {
  chmod(folder.work.c_str(), 0555);
  platform::DosFile file;
  platform::Create(file, "TUNEWERK.CON");
  EXPECT_EQ(platform::TakeIoCode(), 5);
}

TEST_F(DosFilesTest, NamesThatLeaveTheFolderAreRefused) {
  platform::DosFile file;
  platform::Create(file, "../escape.exp");
  EXPECT_EQ(platform::TakeIoCode(), 3);
  platform::OpenRead(file, "A:OTHER.CON");  // no drive A given
  EXPECT_EQ(platform::TakeIoCode(), 152);
  platform::OpenRead(file, " ");
  EXPECT_EQ(platform::TakeIoCode(), 2);
}

TEST_F(DosFilesTest, DriveAIsTheGivenFolder) {
  testsupport::TempFolder driveA;
  driveA.Write("Tunewerk.Con", "other organ");
  platform::MutableOptions().driveA = driveA.work.string();
  platform::DosFile file;
  platform::OpenRead(file, "A:Tunewerk.Con");
  EXPECT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(platform::FileSize(file), 11);
  platform::MutableOptions().driveA.clear();
}

TEST_F(DosFilesTest, TextLinesEndAtCrLfLfOrCtrlZ) {
  folder.Write("LIST", "one\r\ntwo\nthree\x1Atrailing");
  platform::DosFile file;
  platform::OpenRead(file, "LIST");
  std::string line;
  std::vector<std::string> lines;
  while (!platform::AtEnd(file) && platform::ReadLine(file, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(DosFilesTest, FindFilesMatchesPatternWithoutCase) {
  for (const char* name : {"a.exp", "B.EXP", "c.Exp", "d.asc", "e.expx", ".hidden.exp"})
    folder.Write(name, "");
  std::filesystem::create_directory(folder.work / "dir.exp");
  auto names = platform::FindFiles("*.exp");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.EXP", "a.exp", "c.Exp"}));
}

}  // namespace
