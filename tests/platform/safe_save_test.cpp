// SPDX-License-Identifier: GPL-2.0-or-later
// The safe save: refusals, what it keeps of the replaced file, and its lock
// against another run's start-up clean-up.
#include "platform/safe_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "support/test_names.h"
#include "support/test_platform.h"

namespace {

namespace fs = std::filesystem;

int TempFilesIn(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (platform::IsTempFileName(entry.path().filename().string())) ++count;
  return count;
}

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::FreshMachine();
    platform::SetWorkingFolder(folder.work.string());
  }
  void TearDown() override {
    platform::gTempNamedHookForTest = nullptr;
    platform::gNamedTempOnlyForTest = false;
    platform::SetWorkingFolder(".");
  }
  std::string PathOf(const std::string& name) const { return (folder.work / name).string(); }
  testsupport::TempFolder folder;
};

// Each place is refused, and whatever was there stays as it was.
struct RefusedCase {
  const char* what;
  void (*make)(const fs::path& path);
  const char* why;
};

class SafeSaveRefusalTest : public SafeSaveTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SafeSaveRefusalTest, RefusedAndLeftAsItWas) {
  const fs::path place = folder.work / "OUT.pdf";
  GetParam().make(place);
  std::string why;
  EXPECT_EQ(platform::SaveFile(place.string(), "new", 3, &why), 5) << GetParam().what;
  EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
  EXPECT_EQ(TempFilesIn(folder.work), 0);
  if (fs::is_regular_file(place)) {
    EXPECT_EQ(testsupport::TempFolder::ReadPath(place), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, SafeSaveRefusalTest,
    ::testing::Values(
        RefusedCase{"read-only file",
                    [](const fs::path& p) {
                      std::ofstream(p) << "old";
                      fs::permissions(p, fs::perms::owner_read);
                    },
                    "read-only"},
        RefusedCase{"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
                    "not a regular file"},
        RefusedCase{"folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
        RefusedCase{"link to a FIFO",
                    [](const fs::path& p) {
                      const fs::path fifo = p.parent_path() / "fifo";
                      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
                      fs::create_symlink(fifo, p);
                    },
                    "not a regular file"}),
    testsupport::CaseName());

TEST_F(SafeSaveTest, ALinkAtTheNameIsReplacedAndWhatItNamesIsKept) {
  testsupport::TempFolder outside;
  outside.Write("outside.txt", "outside");
  fs::create_symlink(outside.work / "outside.txt", folder.work / "OUT.pdf");
  ASSERT_EQ(platform::SaveFile(PathOf("OUT.pdf"), "new", 3), 0);
  EXPECT_FALSE(fs::is_symlink(folder.work / "OUT.pdf"));
  EXPECT_EQ(folder.Read("OUT.pdf"), "new");
  EXPECT_EQ(outside.Read("outside.txt"), "outside");
}

TEST_F(SafeSaveTest, TheReplacedFilesModeIsKept) {
  folder.Write("OUT.pdf", "old");
  ASSERT_EQ(chmod(PathOf("OUT.pdf").c_str(), 0604), 0);
  ASSERT_EQ(platform::SaveFile(PathOf("OUT.pdf"), "new", 3), 0);
  struct stat st {};
  ASSERT_EQ(stat(PathOf("OUT.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_EQ(folder.Read("OUT.pdf"), "new");
  EXPECT_EQ(TempFilesIn(folder.work), 0);
}

TEST_F(SafeSaveTest, AnAbandonedSaveLeavesTheOldFileAndNoTemporaryFile) {
  folder.Write("OUT.pdf", "old");
  {
    platform::SafeSave save;
    ASSERT_EQ(platform::BeginSave(save, PathOf("OUT.pdf")), 0);
    ASSERT_EQ(platform::SaveWrite(save, "half", 4), 0);
  }
  EXPECT_EQ(folder.Read("OUT.pdf"), "old");
  EXPECT_EQ(TempFilesIn(folder.work), 0);
}

TEST_F(SafeSaveTest, AFileBeingWrittenHasNoNameThatAKilledRunCouldLeave) {
  platform::SafeSave save;
  ASSERT_EQ(platform::BeginSave(save, PathOf("OUT.pdf")), 0);
  ASSERT_EQ(platform::SaveWrite(save, "half", 4), 0);
  EXPECT_EQ(TempFilesIn(folder.work), 0);  // nothing for a killed run to leave
  ASSERT_EQ(platform::FinishSave(save), 0);
  EXPECT_EQ(folder.Read("OUT.pdf"), "half");
}

// Another run starting in the folder cleans it up at the worst moment: just
// after the temporary file got its name. Both ways of making the temporary
// file must keep it (nameless files locked before they are named; named
// files made again when the clean-up took them before the lock).
bool gCleanedOnce = false;
void CleanUpOnce() {
  if (gCleanedOnce) return;
  gCleanedOnce = true;
  platform::RemoveLeftoverTempFiles();
}

class SafeSaveRaceTest : public SafeSaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SafeSaveRaceTest, AStartUpCleanUpNeverTakesASaveInProgress) {
  platform::gNamedTempOnlyForTest = GetParam();
  gCleanedOnce = false;
  platform::gTempNamedHookForTest = CleanUpOnce;
  platform::DosFile file;
  platform::Create(file, "SONG.exp");
  platform::WriteText(file, "notes");
  platform::Close(file);
  EXPECT_TRUE(gCleanedOnce);
  EXPECT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(folder.Read("SONG.exp"), "notes");
  EXPECT_EQ(TempFilesIn(folder.work), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SafeSaveRaceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Nameless"; });

TEST_F(SafeSaveTest, ATempFileXOfAnUpdateCutShortIsRemovedAtStartUp) {
  folder.Write("TempFile.x", "TUNE    .EXP\r\n");
  folder.Write("TEMPDIRE", "OLD     .EXP\r\n");
  platform::RemoveLeftoverTempFiles();
  EXPECT_FALSE(folder.Exists("TempFile.x"));
  EXPECT_EQ(folder.Read("TEMPDIRE"), "OLD     .EXP\r\n");
}

}  // namespace
