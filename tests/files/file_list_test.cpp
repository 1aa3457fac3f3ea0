// SPDX-License-Identifier: GPL-2.0-or-later
// The list files written from the working folder, and the file names the
// system can hold.
#include "files/file_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/file_names.h"
#include "platform/dos_files.h"
#include "support/temp_folder.h"
#include "support/test_names.h"
#include "support/test_platform.h"

namespace {

class FileListTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  void SetUp() override {
    testsupport::FreshMachine();
    platform::SetWorkingFolder(folder.work.string());
  }
  void TearDown() override { platform::SetWorkingFolder("."); }
};

TEST_F(FileListTest, SortedUpperCaseTwelveCharacterLines) {
  for (const char* name : {"B.EXP", "a.exp", "AB.Exp", "TUNE1.EXP", "tune.exp", "other.asc"})
    folder.Write(name, "x");
  std::filesystem::create_directory(folder.work / "DIR.EXP");  // not a file
  files::BuildFileList("TEMPDIRE", "*.exp");
  EXPECT_EQ(folder.Read("TEMPDIRE"),
            "A       .EXP\r\n"
            "AB      .EXP\r\n"
            "B       .EXP\r\n"
            "TUNE    .EXP\r\n"  // the dot sorts before the digits
            "TUNE1   .EXP\r\n");
  EXPECT_EQ(platform::TakeIoCode(), 0);
}

TEST_F(FileListTest, NamesTheSystemCannotHoldAreLeftOut) {
  for (const char* name : {"ninechars.asc", "my tune.asc", "a+b.asc", "two.dots.asc", "OK_1.asc",
                           "8CHARSOK.ASC", "$(~).asc", "caf\xC3\xA9.asc"})
    folder.Write(name, "x");
  files::BuildFileList("TEMPDIRA", "*.asc");
  EXPECT_EQ(folder.Read("TEMPDIRA"),
            "$(~)    .ASC\r\n"
            "8CHARSOK.ASC\r\n"
            "OK_1    .ASC\r\n");
}

TEST_F(FileListTest, NamesDifferingOnlyInCaseAreListedOnce) {
  folder.Write("song.grp", "x");
  folder.Write("SONG.GRP", "y");
  files::BuildFileList("TEMPDIRG", "*.grp");
  EXPECT_EQ(folder.Read("TEMPDIRG"), "SONG    .GRP\r\n");
}

TEST_F(FileListTest, NoMatchingFilesGiveAnEmptyList) {
  folder.Write("TEMPDIRE", "OLD     .EXP\r\n");
  files::BuildFileList("TEMPDIRE", "*.exp");
  EXPECT_TRUE(folder.Exists("TEMPDIRE"));
  EXPECT_EQ(folder.Read("TEMPDIRE"), "");
}

TEST_F(FileListTest, AtMostAThousandNames) {
  for (int i = 0; i < 1005; ++i) folder.Write("T" + std::to_string(i) + ".exp", "");
  EXPECT_EQ(files::ListItemsFor("*.exp").size(), 1000u);
  files::BuildFileList("TEMPDIRE", "*.exp");
  EXPECT_EQ(folder.Read("TEMPDIRE").size(), 1000u * 14);
}

TEST_F(FileListTest, AListThatCannotBeWrittenIsGivenUpSilently) {
  folder.Write("A.EXP", "x");
  chmod(folder.work.c_str(), 0555);
  files::BuildFileList("TEMPDIRE", "*.exp");
  chmod(folder.work.c_str(), 0755);
  EXPECT_FALSE(folder.Exists("TEMPDIRE"));
  EXPECT_EQ(platform::TakeIoCode(), 0);  // nothing left for a later check to show
}

struct ItemCase {
  std::string name, item;
};

class ListItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ListItemTest, DotAtTheNinthPlace) {
  EXPECT_EQ(files::ListItemOf(GetParam().name), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Names, ListItemTest,
                         ::testing::Values(ItemCase{"A.EXP", "A       .EXP"},
                                           ItemCase{"TUNE.EXP", "TUNE    .EXP"},
                                           ItemCase{"ABCDEFGH.ASC", "ABCDEFGH.ASC"},
                                           ItemCase{"AB.C", "AB      .C  "},
                                           ItemCase{"NODOT", "NODOT       "}),
                         testsupport::CaseName());

struct NameCase {
  std::string text;
  bool dosName, typedBaseName;
};

class FileNameCheckTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameCheckTest, Accepted) {
  EXPECT_EQ(files::IsDosName(GetParam().text), GetParam().dosName);
  EXPECT_EQ(files::IsTypedBaseName(GetParam().text), GetParam().typedBaseName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameCheckTest,
    ::testing::Values(NameCase{"waltz", true, true}, NameCase{"WALTZ   ", false, true},
                      NameCase{"ABCDEFGH", true, true}, NameCase{"ABCDEFGHI", false, false},
                      NameCase{"A.EXP", true, false}, NameCase{"A.EXPX", false, false},
                      NameCase{"", false, false}, NameCase{"   ", false, false},
                      NameCase{"my tune", false, false}, NameCase{" tune", false, false},
                      NameCase{"..\\up", false, false}, NameCase{"dir/x", false, false},
                      NameCase{"A:TUNE", false, false}, NameCase{"a*b", false, false},
                      NameCase{"a?", false, false}, NameCase{"x<y>", false, false},
                      NameCase{"$#!&'()-", true, true}, NameCase{"@^_`{}~", true, true},
                      NameCase{std::string("a\0b", 3), false, false},
                      NameCase{"caf\xC3\xA9", false, false}),
    testsupport::CaseName());

TEST(ListItemNames, PaddingBlanksDropped) {
  EXPECT_EQ(files::BaseNameOf("TUNE    .ASC"), "TUNE");
  EXPECT_EQ(files::BaseNameOf("ABCDEFGH.ASC"), "ABCDEFGH");
  EXPECT_EQ(files::BaseNameOf("AB.ASC"), "AB");  // a hand-written line without padding
  EXPECT_EQ(files::BaseNameOf(""), "");
  EXPECT_EQ(files::FileNameOf("SHOW    .GRP"), "SHOW.GRP");
  EXPECT_EQ(files::FileNameOf("NEW.GRP"), "NEW.GRP");
  EXPECT_EQ(files::FileNameOf("NODOT       "), "NODOT");
  EXPECT_EQ(files::TypedBaseName("waltz  "), "waltz");
}

TEST(ListItemNames, LinesNoDosNameCanHoldNameNoFile) {
  // Lists and group files are text files anyone can edit.
  for (const std::string& item :
       {std::string("TU\0NE   .ASC", 12), std::string("TU\nE    .ASC"),
        std::string("TU\x1B     .ASC"), std::string("..\\UP  .ASC"), std::string("A:X     .ASC"),
        std::string("MY TUNE .ASC"), std::string("*       .ASC"), std::string("CAF\x82   .ASC")}) {
    EXPECT_EQ(files::BaseNameOf(item), "") << item;
    EXPECT_EQ(files::FileNameOf(item), "") << item;
  }
  EXPECT_EQ(files::FileNameOf("SHOW.G\x7F"), "");
  EXPECT_EQ(files::FileNameOf("SHOW.GRPX"), "");
  EXPECT_EQ(files::FileNameOf("LONGNAME9.GRP"), "");
}

TEST(CommandLineNames, EndingsWithoutRegardToCase) {
  EXPECT_TRUE(files::EndsWithNoCase("TUNE.EXP", ".exp"));
  EXPECT_TRUE(files::EndsWithNoCase("tune.Exp", ".exp"));
  EXPECT_TRUE(files::EndsWithNoCase(".exp", ".exp"));
  EXPECT_FALSE(files::EndsWithNoCase("exp", ".exp"));
  EXPECT_FALSE(files::EndsWithNoCase("tune.exq", ".exp"));
  EXPECT_EQ(files::ExtensionOf("Tune.ASC"), "asc");
  EXPECT_EQ(files::ExtensionOf("a.b.MID"), "mid");
  EXPECT_EQ(files::ExtensionOf("tune."), "");
  EXPECT_EQ(files::ExtensionOf("tune"), "");
}

TEST(CommandLineNames, OutputNameGetsTheExtensionOrIsRefused) {
  std::string out = "song";
  EXPECT_EQ(files::CheckOutputName(out, "mid", "it writes a MIDI file"), "");
  EXPECT_EQ(out, "song.mid");
  out = "SONG.MID";
  EXPECT_EQ(files::CheckOutputName(out, "mid", "it writes a MIDI file"), "");
  out = "song.wav";
  EXPECT_EQ(files::CheckOutputName(out, "mid", "it writes a MIDI file"),
            "song.wav: it writes a MIDI file, whose name ends in .mid");
  out = "longername.mid";
  EXPECT_EQ(files::CheckOutputName(out, "mid", "it writes a MIDI file"),
            "longername.mid is not a file name in the working folder (8 characters, dot, 3)");
}

// A G-code program is never read back: any path, ending in .gcode or .nc.
TEST(CommandLineNames, AGcodeProgramGoesToAnyPath) {
  struct Case {
    std::string given, name, message;
  };
  const Case cases[] = {
      {"BOOK", "BOOK.gcode", ""},
      {"Book.GCODE", "Book.GCODE", ""},
      {"book.nc", "book.nc", ""},
      {"a_long_name.gcode", "a_long_name.gcode", ""},
      {"../cuts/B", "../cuts/B.gcode", ""},
      {"BOOK.txt", "BOOK.txt", "BOOK.txt: it writes a program, whose name ends in .gcode or .nc"},
      {".gcode", ".gcode", ".gcode: it writes a program, whose name ends in .gcode or .nc"},
  };
  for (const Case& k : cases) {
    std::string out = k.given;
    EXPECT_EQ(files::CheckOutputPath(out, {"gcode", "nc"}, "it writes a program"), k.message)
        << k.given;
    EXPECT_EQ(out, k.name);
  }
}

}  // namespace
