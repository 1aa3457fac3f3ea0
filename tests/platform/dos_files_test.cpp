// SPDX-License-Identifier: GPL-2.0-or-later
// Files with DOS result codes.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "platform/platform.h"
#include "support/temp_folder.h"
#include "support/test_names.h"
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

INSTANTIATE_TEST_SUITE_P(Errors, DosCodeTest,
                         ::testing::Values(ErrnoCase{ENOENT, false, 2},
                                           ErrnoCase{ENOTDIR, false, 3},
                                           ErrnoCase{EMFILE, false, 4}, ErrnoCase{EACCES, true, 5},
                                           ErrnoCase{EROFS, true, 5}, ErrnoCase{ENOSPC, true, 101},
                                           ErrnoCase{EIO, false, 100}, ErrnoCase{EIO, true, 101},
                                           ErrnoCase{EBADF, false, 6}),
                         testsupport::CaseName());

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

// What the working folder holds, by name.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename());
  return names;
}

std::string ReadAll(std::string_view name) {
  platform::DosFile file;
  platform::OpenRead(file, name);
  std::string text(static_cast<size_t>(platform::FileSize(file)), '\0');
  platform::ReadBytes(file, reinterpret_cast<uint8_t*>(text.data()), text.size());
  return text;
}

void WriteAll(std::string_view name, std::string_view text) {
  platform::DosFile file;
  platform::Create(file, name);
  platform::WriteText(file, text);
  platform::Close(file);
}

TEST_F(DosFilesTest, BlanksAtTheEndOfTheBaseNameAreDropped) {
  // A tune picked from a list is its base name padded to 8 characters.
  WriteAll("PAD     .exp", "tune");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(Names(folder.work), std::set<std::string>{"PAD.exp"});
  EXPECT_EQ(ReadAll("PAD     .exp"), "tune");
  EXPECT_EQ(ReadAll("pad .EXP  "), "tune");
  platform::RenameFile("PAD   .exp", "NEW     .exp");
  EXPECT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(Names(folder.work), std::set<std::string>{"NEW.exp"});
  platform::DeleteFile("NEW     .exp");
  EXPECT_EQ(platform::TakeIoCode(), 0);
  EXPECT_TRUE(Names(folder.work).empty());
}

struct BadName {
  const char* what;
  std::string name;
  int code;
};

class RefusedNameTest : public DosFilesTest, public ::testing::WithParamInterface<BadName> {};

TEST_P(RefusedNameTest, NoFileIsMadeOrOpened) {
  const std::string& name = GetParam().name;
  folder.Write("a", "not to be touched");
  platform::DosFile file;
  platform::Create(file, name);
  platform::WriteText(file, "x");
  platform::Close(file);
  EXPECT_EQ(platform::TakeIoCode(), GetParam().code);
  platform::OpenRead(file, name);
  EXPECT_EQ(platform::TakeIoCode(), GetParam().code);
  platform::DeleteFile(name);
  EXPECT_EQ(platform::TakeIoCode(), GetParam().code);
  platform::RenameFile("a", name);
  EXPECT_EQ(platform::TakeIoCode(), GetParam().code);
  EXPECT_EQ(Names(folder.work), std::set<std::string>{"a"});
  EXPECT_EQ(folder.Read("a"), "not to be touched");
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(BadName{"Nul", std::string("a\0b", 3), 3}, BadName{"LineFeed", "a\nb", 3},
                      BadName{"Return", "a\rb", 3}, BadName{"Escape", "a\x1B", 3},
                      BadName{"Delete", "a\x7F", 3}, BadName{"Tab", "a\tb.exp", 3},
                      BadName{"Star", "*.exp", 3}, BadName{"Question", "a?", 3},
                      BadName{"Slash", "x/a", 3}, BadName{"Backslash", "..\\a", 3},
                      BadName{"Colon", "TUNE:x", 3}, BadName{"DriveB", "B:TUNE", 15},
                      BadName{"Hidden", ".profile", 2}, BadName{"TempFile", ".tunewerk-AbC123", 2},
                      BadName{"BlankBase", "    .exp", 2}, BadName{"Dot", ".", 5},
                      BadName{"DotDot", "..", 5}, BadName{"Empty", "", 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DosFilesTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo((folder.work / "TUNEWERK.CON").c_str(), 0644), 0);
  std::filesystem::create_directory(folder.work / "TUNEWERK.doc");
  std::filesystem::create_symlink("/dev/zero", folder.work / "ZERO.exp");
  folder.Write("real.txt", "ok");
  std::filesystem::create_symlink("real.txt", folder.work / "LINK.exp");
  platform::DosFile file;
  for (const char* name : {"TUNEWERK.CON", "TUNEWERK.doc", "ZERO.exp"}) {
    platform::OpenRead(file, name);  // a pipe with no writer must not hold the program
    EXPECT_EQ(platform::TakeIoCode(), 5) << name;
  }
  EXPECT_EQ(ReadAll("LINK.exp"), "ok");  // a link to a regular file is read
}

TEST_F(DosFilesTest, FilesLargerThanTheirKindAreNotRead) {
  folder.Write("TUNEWERK.CON", std::string(64 * 1024, 'c'));
  EXPECT_EQ(ReadAll("TUNEWERK.CON").size(), 64u * 1024);
  EXPECT_EQ(platform::TakeIoCode(), 0);
  folder.Write("TUNEWERK.CON", std::string(64 * 1024 + 1, 'c'));
  platform::DosFile file;
  platform::OpenRead(file, "TUNEWERK.CON");
  EXPECT_EQ(platform::TakeIoCode(), 8);
  EXPECT_EQ(platform::FileSize(file), 0);
}

struct LimitCase {
  const char* name;
  long long limit;
};

class ReadLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ReadLimitTest, ByKind) {
  EXPECT_EQ(platform::ReadLimitFor(GetParam().name), GetParam().limit) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadLimitTest,
                         ::testing::Values(LimitCase{"TUNEWERK.CON", 64 * platform::kKiB},
                                           LimitCase{"A:Tunewerk.Con", 64 * platform::kKiB},
                                           LimitCase{"Midiconv.set", 64 * platform::kKiB},
                                           LimitCase{"SHOW.GRP", 64 * platform::kKiB},
                                           LimitCase{"TempDirE", platform::kMiB},
                                           LimitCase{"TEMPDIRG", platform::kMiB},
                                           LimitCase{"WALTZ   .exp", platform::kMiB},
                                           LimitCase{"WALTZ.ASC", platform::kMiB},
                                           LimitCase{"TempFile.x", platform::kMiB},
                                           LimitCase{"TUNEWERK.INI", platform::kMiB},
                                           LimitCase{"organ.ini", platform::kMiB},
                                           LimitCase{"TUNEWERK.doc", 4 * platform::kMiB},
                                           LimitCase{"MIDICONV.DOC", 4 * platform::kMiB},
                                           LimitCase{"song.mid", 16 * platform::kMiB},
                                           LimitCase{"OTHER", 16 * platform::kMiB}),
                         testsupport::CaseName());

TEST_F(DosFilesTest, SavingKeepsTheModeOfTheReplacedFile) {
  folder.Write("SECRET.exp", "old");
  ASSERT_EQ(chmod((folder.work / "SECRET.exp").c_str(), 0600), 0);
  WriteAll("SECRET.exp", "new");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  struct stat st {};
  ASSERT_EQ(stat((folder.work / "SECRET.exp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.Read("SECRET.exp"), "new");

  // A new file gets what the file-creation mask allows.
  const mode_t mask = umask(0);
  umask(mask);
  WriteAll("FRESH.exp", "x");
  ASSERT_EQ(stat((folder.work / "FRESH.exp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(DosFilesTest, LinksAtTheNameAreReplacedAndWhatTheyNameIsKept) {
  testsupport::TempFolder outside;
  outside.Write("shared.exp", "shared");
  std::filesystem::create_symlink(outside.work / "shared.exp", folder.work / "SOFT.exp");
  folder.Write("HARD.exp", "both");
  std::filesystem::create_hard_link(folder.work / "HARD.exp", folder.work / "OTHER.exp");
  WriteAll("SOFT.exp", "soft new");
  WriteAll("HARD.exp", "hard new");
  ASSERT_EQ(platform::TakeIoCode(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(folder.work / "SOFT.exp"));
  EXPECT_EQ(folder.Read("SOFT.exp"), "soft new");
  EXPECT_EQ(outside.Read("shared.exp"), "shared");
  EXPECT_EQ(folder.Read("HARD.exp"), "hard new");
  EXPECT_EQ(folder.Read("OTHER.exp"), "both");
}

TEST_F(DosFilesTest, LeftoversOfKilledRunsAreRemoved) {
  for (const char* name :
       {".tunewerk-Ab12Cd", ".tunewerk-zzzzzz", ".tunewerk-abc", ".tunewerk-Ab12Cd.x",
        "x.tunewerk-Ab12Cd", ".tunewerk-Held00", "TUNE.exp"})
    folder.Write(name, "bytes");
  std::filesystem::create_directory(folder.work / ".tunewerk-Dir000");
  std::filesystem::create_symlink(folder.work / "TUNE.exp", folder.work / ".tunewerk-Link00");
  // A run that is still writing holds its temporary file locked.
  const int held = open((folder.work / ".tunewerk-Held00").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  platform::RemoveLeftoverTempFiles();
  close(held);
  EXPECT_EQ(Names(folder.work),
            (std::set<std::string>{".tunewerk-abc", ".tunewerk-Ab12Cd.x", "x.tunewerk-Ab12Cd",
                                   ".tunewerk-Held00", ".tunewerk-Dir000", ".tunewerk-Link00",
                                   "TUNE.exp"}));
}

TEST_F(DosFilesTest, AFileBeingWrittenIsNotALeftover) {
  platform::DosFile file;
  platform::Create(file, "SONG.exp");
  platform::WriteText(file, "notes");
  platform::RemoveLeftoverTempFiles();  // another run starting in the same folder
  platform::Close(file);
  EXPECT_EQ(platform::TakeIoCode(), 0);
  EXPECT_EQ(folder.Read("SONG.exp"), "notes");
}

struct MatchCase {
  const char* pattern;
  std::string name;
  bool matches;
};

class PatternTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PatternTest, Matches) {
  EXPECT_EQ(platform::MatchesPattern(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(MatchCase{"*.exp", "TUNE.EXP", true}, MatchCase{"*.exp", "TUNE.EXPX", false},
                      MatchCase{"*.exp", "TUNE", false}, MatchCase{"*", "TUNE", true},
                      MatchCase{"*", "TUNE.EXP", false}, MatchCase{"*.*", "TUNE.EXP", true},
                      MatchCase{"T?NE.*", "tune.asc", true}, MatchCase{"T?NE.*", "TNE.asc", false},
                      MatchCase{"*a*b", "xxaxxbxb", true}, MatchCase{"*a*b", "xxaxxbxc", false},
                      MatchCase{"a**", "a", true}, MatchCase{"", "", true},
                      // Many stars against a long name that does not match: quick, not exponential.
                      MatchCase{"*a*a*a*a*a*a*b", std::string(60, 'a'), false},
                      MatchCase{"*a*a*a*a*a*a*b", std::string(60, 'a') + "b", true}),
    testsupport::CaseName());

TEST_F(DosFilesTest, FindFilesMatchesPatternWithoutCase) {
  for (const char* name : {"a.exp", "B.EXP", "c.Exp", "d.asc", "e.expx", ".hidden.exp"})
    folder.Write(name, "");
  std::filesystem::create_directory(folder.work / "dir.exp");
  auto names = platform::FindFiles("*.exp");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.EXP", "a.exp", "c.Exp"}));
}

}  // namespace
