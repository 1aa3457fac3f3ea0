// SPDX-License-Identifier: GPL-2.0-or-later
// Groups from the main menu: M makes and changes them, G plays them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "organ_e2e_helpers.h"

using namespace testsupport;
using namespace organe2e;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Compressed files NAME.asc of one record each, tagged by their place.
void WithTunes(const TempFolder& folder, const std::vector<std::string>& names) {
  WithDemoOrgan(folder);
  for (size_t i = 0; i < names.size(); ++i)
    folder.Write(names[i] + ".asc", Record(10, static_cast<int>(i) + 1));
}

int FindGroupFiles(const TempFolder& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.work)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    n += ext == ".GRP";
  }
  return n;
}

std::string Numbered(int i) {
  char name[8];
  std::snprintf(name, sizeof name, "T%02d", i);
  return name;
}

TEST(MakeGroup, ThreeInsertsInANewGroupKeepTheirOrder) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA", "BETA", "GAMMA"});
  auto run = RunProgram(folder, FromMenu({"key M", "key Esc", "type show", "key Enter", "key I",
                                          DumpLine(folder, "inserted"), "key Right", "key i",
                                          "key Right", "key I", "key Esc"}));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("show.GRP"),
            Lines({Item("ALPHA", "ASC"), Item("BETA", "ASC"), Item("GAMMA", "ASC")}));
  EXPECT_EQ(folder.Read("TEMPDIRG"), "show.GRP\r\n");
  EXPECT_EQ(run.dump.Text(21, 9, 29), "Press M  to Make a file Group");

  Dump d = DumpAt(folder, "inserted");
  EXPECT_EQ(d.Text(7, 24, 66),
            "Box with Red Hi-light is active; Enter key toggles to other field.");
  EXPECT_EQ(d.Attr(7, 24), 14);
  EXPECT_EQ(d.Text(3, 4, 23), "Hi-Light for Insertion.");
  EXPECT_EQ(d.Text(34, 4, 19), "Content of show.GRP");
  EXPECT_EQ(d.Text(34, 5, 30), "Key D Delete.  Key Esc to exit");
  EXPECT_EQ(d.Text(34, 6, 12), Item("ALPHA", "ASC"));  // the group as it now stands
  EXPECT_EQ(d.Attr(48, 6), 15);                        // the content cursor has moved on to slot 2
  EXPECT_EQ(d.Attr(3, 6), 12);                         // the insertion list is active
}

TEST(MakeGroup, EscRightAfterANewGroupDeletesItsEmptyFile) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA"});
  // Then G finds the group listed but its file gone.
  auto run = RunProgram(folder, FromMenu({"key M", "key Esc", "type EMPTY", "key Enter", "key Esc",
                                          "key G", "key Enter"}));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_FALSE(folder.Exists("EMPTY.GRP"));
  EXPECT_EQ(folder.Read("TEMPDIRG"), "EMPTY.GRP\r\n");
  EXPECT_EQ(run.dump.Text(2, 23, 15), "File not found.");
}

TEST(MakeGroup, NewGroupNamedLikeAnExistingOneKeepsItsTunes) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA", "BETA"});
  folder.Write("SHOW.GRP", Lines({Item("ALPHA", "ASC")}));
  auto run = RunProgram(folder, FromMenu({"key M", "key Esc", "type show", "key Enter", "key Right",
                                          "key I", "key Esc"}));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  // BETA goes in at the content cursor, slot 1, before the tune that was there.
  EXPECT_EQ(folder.Read("SHOW.GRP"), Lines({Item("BETA", "ASC"), Item("ALPHA", "ASC")}));
  // The list names that group already: it is not listed twice.
  EXPECT_EQ(folder.Read("TEMPDIRG"), Lines({Item("SHOW", "GRP")}));
}

TEST(MakeGroup, BlankOrUnusableNameMakesNothing) {
  for (const char* typed : {"    ", "a/b", "a.b"}) {
    TempFolder folder;
    WithTunes(folder, {"ALPHA"});
    auto run = RunProgram(
        folder, FromMenu({"key M", "key Esc", std::string("type ") + typed, "key Enter"}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(folder.Read("TEMPDIRG"), "") << typed;
    EXPECT_EQ(FindGroupFiles(folder), 0) << typed;
  }
}

TEST(MakeGroup, DeleteSlotTwoOfThree) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA", "BETA", "GAMMA"});
  folder.Write("G3.GRP", Lines({Item("ALPHA", "ASC"), Item("BETA", "ASC"), Item("GAMMA", "ASC")}));
  auto run = RunProgram(folder, FromMenu({"key M", "key Enter", "key Enter", "key Right", "key D",
                                          DumpLine(folder, "deleted"), "key Esc"}));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("G3.GRP"), Lines({Item("ALPHA", "ASC"), Item("GAMMA", "ASC")}));
  Dump d = DumpAt(folder, "deleted");
  EXPECT_EQ(d.Text(48, 6, 12), Item("GAMMA", "ASC"));
  EXPECT_EQ(d.Attr(48, 6), 12);  // the content list stays active after D
}

TEST(MakeGroup, FullDiscLeavesTheGroupAsItWasAndSaysSo) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA", "BETA"});
  const std::string group = Lines({Item("BETA", "ASC")});
  folder.Write("G1.GRP", group);
  // The lists of an earlier start stay when the disc is too full to write new ones.
  folder.Write("TEMPDIRA", Lines({Item("ALPHA", "ASC"), Item("BETA", "ASC")}));
  folder.Write("TEMPDIRG", Lines({Item("G1", "GRP")}));
  auto run = RunProgram(
      folder, FromMenu({"key M", "key Enter", "key I", DumpLine(folder, "failed"), "key a"}),
      {"--disk-space", "0"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("G1.GRP"), group);
  EXPECT_EQ(DumpAt(folder, "failed").Text(2, 23, 20), "Disc write error 101");
  EXPECT_EQ(run.dump.Text(21, 9, 29), "Press M  to Make a file Group");  // the editor was left
}

TEST(MakeGroup, InsertIntoAFullGroupAtSlotTenDropsTheLastLine) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA"});
  std::vector<std::string> lines;
  for (int i = 1; i <= 51; ++i) lines.push_back(Item(Numbered(i), "ASC"));
  folder.Write("FULL.GRP", Lines(lines));
  std::vector<std::string> script = {"key M", "key Enter", "key Enter"};
  for (int i = 0; i < 9; ++i) script.push_back("key Right");
  script.insert(script.end(), {"key Enter", "key I", "key Esc"});
  auto run = RunProgram(folder, FromMenu(script));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  std::vector<std::string> expected(lines.begin(), lines.begin() + 9);
  expected.push_back(Item("ALPHA", "ASC"));
  expected.insert(expected.end(), lines.begin() + 9, lines.begin() + 50);
  EXPECT_EQ(folder.Read("FULL.GRP"), Lines(expected));
}

TEST(MakeGroup, ChangeRemovesAHandEditedEmptyLine) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA", "BETA"});
  folder.Write("HAND.GRP", Lines({Item("ALPHA", "ASC"), "", Item("BETA", "ASC")}));
  // Enter in both lists changes nothing, but the group is written again.
  auto run =
      RunProgram(folder, FromMenu({"key M", "key Enter", "key Enter", "key Enter", "key Esc"}));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("HAND.GRP"), Lines({Item("ALPHA", "ASC"), Item("BETA", "ASC")}));
}

TEST(PlayGroups, EmptyLineIsSkipped) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA", "BETA"});
  folder.Write("HAND.GRP", Lines({Item("ALPHA", "ASC"), "", Item("BETA", "ASC")}));
  auto run = RunProgram(folder, FromMenu({"key G", "key Enter"}), PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(PortBytes(folder), Record(10, 1) + Stop() + Record(10, 2) + Stop());
  EXPECT_EQ(run.dump.Text(9, 4, 23), "HI-LITE GROUP and Enter");  // the group list again
  EXPECT_EQ(run.dump.Text(8, 2, 20), "TO PLAY MUSIC GROUPS");
  EXPECT_EQ(run.dump.Attr(8, 2), 14);
}

TEST(PlayGroups, SixtyLinesPlayOnlyTheFirstFiftyOne) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 1; i <= 60; ++i) {
    folder.Write(Numbered(i) + ".asc", Record(10, i));
    lines.push_back(Item(Numbered(i), "ASC"));
    if (i <= 51) expected += Record(10, i) + Stop();
  }
  folder.Write("SIXTY.GRP", Lines(lines));
  auto run = RunProgram(folder,
                        FromMenu({"key G", "key Enter", "wait-port 14", DumpLine(folder, "first")}),
                        PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(PortBytes(folder), expected);
  Dump d = DumpAt(folder, "first");
  EXPECT_EQ(d.Text(40, 3, 1), "╔");
  EXPECT_EQ(d.Text(78, 23, 1), "╝");
  EXPECT_EQ(d.Text(42, 4, 8), "T01     ");
  EXPECT_EQ(d.Text(42, 20, 8), "T17     ");
  EXPECT_EQ(d.Text(54, 4, 8), "T18     ");
  EXPECT_EQ(d.Text(66, 20, 8), "T51     ");
  EXPECT_EQ(d.Attr(42, 4), 2);  // played
  EXPECT_EQ(d.Attr(42, 5), 4);  // playing
  EXPECT_EQ(d.Text(9, 18, 23), "Press S to skip to next");
}

// Five tunes of five records; a key during the second tune, after its second record.
struct GroupKey {
  const char* key;
  std::vector<int> recordsPlayed;
};

void PrintTo(const GroupKey& k, std::ostream* os) {
  *os << k.key;
}

class GroupKeys : public ::testing::TestWithParam<GroupKey> {};

TEST_P(GroupKeys, SkipsOrEndsTheGroup) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::vector<std::string> lines;
  for (int t = 1; t <= 5; ++t) {
    folder.Write("F" + std::to_string(t) + ".asc", Records(5, 10 * t));
    lines.push_back(Item("F" + std::to_string(t), "ASC"));
  }
  folder.Write("FIVE.GRP", Lines(lines));
  const int firstTune = 6 * kRecord;
  auto run =
      RunProgram(folder,
                 FromMenu({"key G", "key Enter", "wait-port " + std::to_string(firstTune + 8),
                           std::string("key ") + GetParam().key}),
                 PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  std::string expected;
  for (size_t t = 0; t < GetParam().recordsPlayed.size(); ++t)
    expected += Records(5, 10 * (static_cast<int>(t) + 1))
                    .substr(0, kRecord * GetParam().recordsPlayed[t]) +
                Stop();
  EXPECT_EQ(PortBytes(folder), expected);
  EXPECT_EQ(run.dump.Text(9, 4, 23), "HI-LITE GROUP and Enter");
}

INSTANTIATE_TEST_SUITE_P(PlayGroups, GroupKeys,
                         ::testing::Values(GroupKey{"s", {5, 2, 5, 5, 5}}, GroupKey{"Esc", {5, 2}},
                                           GroupKey{"x", {5, 5, 5, 5, 5}}),
                         [](const ::testing::TestParamInfo<GroupKey>& info) {
                           return std::string(info.param.key);
                         });

TEST(PlayGroups, MissingTuneIsSaidAndTheGroupGoesOn) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA"});
  folder.Write("GAP.GRP", Lines({Item("GONE", "ASC"), Item("ALPHA", "ASC")}));
  auto run = RunProgram(folder, FromMenu({"key G", "key Enter", "key a"}), PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(PortBytes(folder), Record(10, 1) + Stop());
}

// A line that names no file is said as a missing file is, and the group goes
// on with the next line.
struct NoNameLine {
  const char* name;
  std::string line;
};

class GroupLinesThatAreNoName : public ::testing::TestWithParam<NoNameLine> {};

TEST_P(GroupLinesThatAreNoName, IsSaidAndTheGroupGoesOn) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA"});
  folder.Write("ODD.GRP", Lines({GetParam().line, Item("ALPHA", "ASC")}));
  auto run =
      RunProgram(folder, FromMenu({"key G", "key Enter", DumpLine(folder, "said.txt"), "key a"}),
                 PortArgs(folder));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump said = DumpAt(folder, "said.txt");
  EXPECT_EQ(said.Text(2, 23, 17), "Invalid file name");
  EXPECT_EQ(said.Text(9, 17, 23), "Press Esc to abort play");
  EXPECT_EQ(PortBytes(folder), Record(10, 1) + Stop());
}

INSTANTIATE_TEST_SUITE_P(PlayGroups, GroupLinesThatAreNoName,
                         ::testing::Values(NoNameLine{"Wildcard", "T*1     .ASC"},
                                           NoNameLine{"Placeholder", std::string(12, '\xB0')},
                                           NoNameLine{"BlankInside", "AB CD   .ASC"},
                                           NoNameLine{"BlankName", "        .ASC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new group heads the group lists of M and G at once.
TEST(MakeGroup, ANewGroupHeadsTheGroupListAtOnce) {
  TempFolder folder;
  WithTunes(folder, {"ALPHA"});
  folder.Write("OLD.GRP", Lines({Item("ALPHA", "ASC")}));
  auto run = RunProgram(folder, FromMenu({"key M", "key Esc", "type new", "key Enter", "key I",
                                          "key Esc", "key G", DumpLine(folder, "groups")}));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("TEMPDIRG"), Lines({"new.GRP", Item("OLD", "GRP")}));
  EXPECT_EQ(DumpAt(folder, "groups").Text(9, 6, 7), "new.GRP");
}

}  // namespace
