// SPDX-License-Identifier: GPL-2.0-or-later
// The new music files of a run at the head of TEMPDIRE: several registered in
// one rewrite give the list that registering each in turn gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/import_name.h"
#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

class RegisterMusicFilesTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  void SetUp() override {
    testsupport::FreshMachine();
    platform::SetWorkingFolder(folder.work.string());
    midi::ResetImportName();
  }
  void TearDown() override { platform::SetWorkingFolder("."); }
};

constexpr const char* kList = "SECOND  .EXP\r\nOLD     .EXP\r\nFIRST   .EXP\r\nTUNE    .ASC\r\n";

TEST_F(RegisterMusicFilesTest, AllAtOnceGiveTheListOfEachInTurn) {
  const std::vector<std::string> names = {"first", "Third", "second", "FIRST", "a~2"};
  folder.Write("TEMPDIRE", kList);
  for (const std::string& name : names) {
    midi::gImportName = name;
    midi::RegisterMusicFile();
  }
  const std::string eachInTurn = folder.Read("TEMPDIRE");
  EXPECT_EQ(eachInTurn,
            "A~2     .EXP\r\nFIRST   .EXP\r\nSECOND  .EXP\r\nTHIRD   .EXP\r\nOLD     .EXP\r\n"
            "TUNE    .ASC\r\n");

  folder.Write("TEMPDIRE", kList);
  midi::RegisterMusicFiles(names);
  EXPECT_EQ(folder.Read("TEMPDIRE"), eachInTurn);
  EXPECT_EQ(platform::TakeIoCode(), 0);
}

TEST_F(RegisterMusicFilesTest, NoListIsLeftWithoutOne) {
  midi::RegisterMusicFiles({"ONE", "TWO"});
  EXPECT_FALSE(folder.Exists("TEMPDIRE"));
  EXPECT_EQ(platform::TakeIoCode(), 0);
}

}  // namespace
