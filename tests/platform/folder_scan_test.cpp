// SPDX-License-Identifier: GPL-2.0-or-later
// The kept folder scan of a batch command: names the program itself writes,
// removes or renames are seen by the next lookup, and the start-up clean-up
// that makes the scan still removes what earlier runs left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/safe_save.h"
#include "platform/video.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

class FolderScanTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    testsupport::FreshMachine();
    platform::SetWorkingFolder(folder.work.string());
    platform::KeepFolderScans(GetParam());
    platform::RemoveLeftoverTempFiles();  // the first scan, as at start-up
  }
  void TearDown() override {
    platform::KeepFolderScans(false);
    platform::SetWorkingFolder(".");
  }
  static void Save(const std::string& name, const std::string& bytes) {
    platform::DosFile file;
    platform::Create(file, name);
    platform::WriteText(file, bytes);
    platform::Close(file);
    ASSERT_EQ(platform::TakeIoCode(), 0) << name;
  }
  static int OpenCode(const std::string& name) {
    platform::DosFile file;
    platform::OpenRead(file, name);
    platform::Close(file);
    return platform::TakeIoCode();
  }
  static std::vector<std::string> Found(const std::string& pattern) {
    std::vector<std::string> names = platform::FindFiles(pattern);
    std::sort(names.begin(), names.end());
    return names;
  }
  testsupport::TempFolder folder;
};

TEST_P(FolderScanTest, AFileSavedAfterALookupIsFoundByTheNext) {
  EXPECT_EQ(OpenCode("NEW.exp"), 2);
  EXPECT_TRUE(Found("*.exp").empty());
  Save("NEW.exp", "tune");
  EXPECT_EQ(OpenCode("new.EXP"), 0);
  EXPECT_EQ(Found("*.exp"), std::vector<std::string>{"NEW.exp"});
  // Saved again under another spelling: the file keeps the spelling on disk.
  Save("new.exp", "again");
  EXPECT_EQ(folder.Read("NEW.exp"), "again");
  EXPECT_FALSE(folder.Exists("new.exp") && !folder.Exists("NEW.exp"));
}

TEST_P(FolderScanTest, AFileSavedThroughTheSafeSaveAloneIsFound) {
  EXPECT_TRUE(Found("*.asc").empty());
  ASSERT_EQ(platform::SaveFile((folder.work / "Dump.asc").string(), "x", 1), 0);
  EXPECT_EQ(Found("*.asc"), std::vector<std::string>{"Dump.asc"});
}

TEST_P(FolderScanTest, DeletedAndRenamedFilesAreSeenAtOnce) {
  Save("ONE.exp", "1");
  Save("TWO.exp", "2");
  EXPECT_EQ(Found("*.exp"), (std::vector<std::string>{"ONE.exp", "TWO.exp"}));
  platform::DeleteFile("one.exp");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(OpenCode("ONE.exp"), 2);
  platform::RenameFile("two.exp", "THREE.exp");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(OpenCode("TWO.exp"), 2);
  EXPECT_EQ(OpenCode("three.exp"), 0);
  EXPECT_EQ(Found("*.exp"), std::vector<std::string>{"THREE.exp"});
}

TEST_P(FolderScanTest, TheCleanUpStillRemovesLeftoversAndItsScanLacksThem) {
  folder.Write(".tunewerk-Left00", "half a tune");
  folder.Write("TempFile.x", "TUNE    .EXP\r\n");
  folder.Write("KEPT.exp", "tune");
  platform::RemoveLeftoverTempFiles();
  EXPECT_FALSE(folder.Exists(".tunewerk-Left00"));
  EXPECT_FALSE(folder.Exists("TempFile.x"));
  EXPECT_EQ(OpenCode("TempFile.x"), 2);
  EXPECT_TRUE(Found("*.x").empty());
  EXPECT_EQ(OpenCode("kept.exp"), 0);
  EXPECT_EQ(Found("*.exp"), std::vector<std::string>{"KEPT.exp"});
}

// A save into the working folder by a path of another spelling (as a path
// given on the command line may be) is found as well.
TEST_P(FolderScanTest, AFileSavedByAnotherSpellingOfTheFolderIsFound) {
  std::filesystem::create_directory(folder.work / "sub");
  EXPECT_TRUE(Found("*.wav").empty());
  ASSERT_EQ(platform::SaveFile((folder.work / "sub" / ".." / "Ode.wav").string(), "x", 1), 0);
  EXPECT_EQ(Found("*.wav"), std::vector<std::string>{"Ode.wav"});
  ASSERT_EQ(platform::SaveFile((folder.work / "sub" / "Deeper.wav").string(), "x", 1), 0);
  EXPECT_EQ(Found("*.wav"), std::vector<std::string>{"Ode.wav"});
}

// Of two names that differ only in case, the one spelt as asked is taken;
// either is found by a spelling of neither, and a removed one no longer.
TEST_P(FolderScanTest, TheExactSpellingWinsAmongSeveral) {
  folder.Write("Tune.exp", "mixed");
  folder.Write("TUNE.EXP", "upper");
  platform::RemoveLeftoverTempFiles();  // the scan again, with both
  auto read = [](const std::string& name) {
    platform::DosFile file;
    platform::OpenRead(file, name);
    std::string bytes(file.buffer.begin(), file.buffer.end());
    platform::Close(file);
    return platform::TakeIoCode() == 0 ? bytes : std::string("code");
  };
  EXPECT_EQ(read("Tune.exp"), "mixed");
  EXPECT_EQ(read("TUNE.EXP"), "upper");
  EXPECT_NE(read("tune.exp"), "code");
  platform::DeleteFile("TUNE.EXP");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(read("tune.EXP"), "mixed");
  EXPECT_EQ(Found("*.exp"), std::vector<std::string>{"Tune.exp"});
}

INSTANTIATE_TEST_SUITE_P(KeptAndNot, FolderScanTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kept" : "NotKept"; });

// Without kept scans (the screens), a file another program puts into the
// folder during the run is found by the next lookup.
TEST(FolderScanNotKeptTest, AFileAnotherProgramMakesIsFound) {
  testsupport::FreshMachine();
  testsupport::TempFolder folder;
  platform::SetWorkingFolder(folder.work.string());
  platform::RemoveLeftoverTempFiles();
  EXPECT_TRUE(platform::FindFiles("*.exp").empty());
  folder.Write("Copied.exp", "tune");
  EXPECT_EQ(platform::FindFiles("*.exp"), std::vector<std::string>{"Copied.exp"});
  platform::DosFile file;
  platform::OpenRead(file, "COPIED.EXP");
  platform::Close(file);
  EXPECT_EQ(platform::TakeIoCode(), 0);
  platform::SetWorkingFolder(".");
}

// The picture is made on first use, the whole screen and all of it black.
TEST(PictureTest, AFreshPictureIsWholeAndBlack) {
  platform::ResetVideo();
  const std::vector<uint8_t>& pixels = platform::Video().pixels;
  ASSERT_EQ(pixels.size(), static_cast<size_t>(platform::kWidth * platform::kHeight));
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p == 0; }));
}

}  // namespace
