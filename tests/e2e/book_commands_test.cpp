// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --check, --repair and --cut on a small organ: what they say, their
// exit codes, the repaired music file byte for byte, the cut files' names
// and kinds, and the modules loaded only when a cut file is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

// Columns of 1 mm, least hole and gap 2 mm, slots of at most 20 mm.
const char* kProfile =
    "[book]\n"
    "column-length = 1\n"
    "first-track = 5\n"
    "track-pitch = 5\n"
    "max-slot = 20\n"
    "[control 1]\n"
    "name = Drum\n";

// Two bars; cells (column 0 to 95, track 1 to 5) with a hole.
std::string Tune(const std::vector<std::pair<int, int>>& holes) {
  std::string f(385, '\0');
  const std::string title = "Check me";
  f[0] = static_cast<char>(title.size());
  f.replace(1, title.size(), title);
  f.replace(1 + title.size(), 3, "\x7f\x7f\x7f");  // bytes after the title, kept as they are
  for (int i = 0; i < 320; ++i) f[62 + i] = 7;
  f[382] = 1;
  std::string bars(96, '\0');
  for (auto [column, track] : holes) bars[column] |= static_cast<char>(1 << (track - 1));
  return f + bars;
}

// Track 2 two columns apart (a gap of 1 mm), track 5 a hole of one column,
// track 1 a note held over the bar line.
const std::vector<std::pair<int, int>> kFaulty = {
    {0, 2}, {1, 2}, {2, 2}, {3, 2}, {5, 2}, {6, 2}, {20, 5}, {46, 1}, {47, 1}, {48, 1}, {49, 1}};

void WithTune(const TempFolder& folder, const std::vector<std::pair<int, int>>& holes) {
  folder.Write("TUNEWERK.CON", SmallOrgan());
  folder.Write("TUNEWERK.INI", kProfile);
  folder.Write("TUNE.exp", Tune(holes));
}

TEST(BookCommands, CheckNamesEveryPlaceWithItsBarColumnAndTrack) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  auto run = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out,
            "bar 1 column 5 track 2 (E7): a gap of 1 mm between two holes, shorter than the "
            "least gap of 2 mm\n"
            "bar 1 column 21 track 5 (Drum): a hole of 1 mm, shorter than the least hole length "
            "of 2 mm\n"
            "TUNE.exp, bars 1 to 2: 2 places need care\n");
  EXPECT_EQ(run.err, "");

  WithTune(folder, {{0, 3}, {1, 3}, {4, 3}, {5, 3}});
  run = RunProgramRaw(folder, {"--check", "TUNE.exp", "--geometry"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("column-length = 1 mm  (TUNEWERK.INI line 2)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("min-gap = 2 mm  (default)\n"), std::string::npos);
  EXPECT_NE(run.out.find("kerf = 0 mm  (default)\n"), std::string::npos);
  EXPECT_NE(run.out.find("TUNE.exp, bars 1 to 1: the book needs nothing\n"), std::string::npos);

  // A long slot is a place too, and a profile's fault is named but not fatal.
  std::vector<std::pair<int, int>> held;
  for (int c = 10; c < 40; ++c) held.push_back({c, 4});
  WithTune(folder, held);
  folder.Write("TUNEWERK.INI", std::string(kProfile) + "[book]\nbridge = 3\n");
  run = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "bar 1 column 11 track 4 (D7): a slot of 30 mm, longer than 20 mm: 1 bridge of 2 mm\n"
            "TUNE.exp, bars 1 to 1: 1 place needs care\n");
  EXPECT_EQ(run.err,
            "tunewerk: TUNEWERK.INI line 8: [book] is given twice: its keys are ignored\n");

  // A kerf given is shown with its line.
  folder.Write("TUNEWERK.INI", "[book]\ncolumn-length = 1\nkerf = 0.15\n");
  run = RunProgramRaw(folder, {"--check", "TUNE", "--geometry"});
  EXPECT_NE(run.out.find("kerf = 0.15 mm  (TUNEWERK.INI line 3)\n"), std::string::npos)
      << run.out;

  // Figures that make no book are a place of their own.
  folder.Write("TUNEWERK.INI", "[book]\nfirst-track = 5\ntrack-pitch = 5\nwidth = 12\n");
  run = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.find("the book: the holes of tracks 1 to 5 reach from 3.333 to 26.667 mm, "
                         "past the book's width of 12 mm\n"),
            0u)
      << run.out;
}

// Pages of 60 mm: 30 mm of lead, two bars of 1 mm columns and the tail on
// three pages, the folds 30 and 90 mm into the music. Card tears where a
// fold runs through a hole: each such hole is named where the fold meets it.
TEST(BookCommands, CheckNamesEveryHoleThatAFoldCrosses) {
  TempFolder folder;
  std::vector<std::pair<int, int>> holes;
  for (int c = 28; c < 34; ++c) holes.push_back({c, 1});  // across the first fold
  for (int c = 20; c < 30; ++c) holes.push_back({c, 3});  // up to it, not across
  for (int c = 88; c < 92; ++c) holes.push_back({c, 5});  // across the second
  WithTune(folder, holes);
  folder.Write("TUNEWERK.INI",
               "[book]\ncolumn-length = 1\nfirst-track = 5\ntrack-pitch = 5\npage-length = 60\n"
               "[control 1]\nname = Drum\n");
  const auto run = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out,
            "bar 1 column 31 track 1 (F7): a hole crosses the fold between pages 1 and 2, where "
            "the card would tear\n"
            "bar 2 column 43 track 5 (Drum): a hole crosses the fold between pages 2 and 3, "
            "where the card would tear\n"
            "TUNE.exp, bars 1 to 2: 2 places need care\n");
  EXPECT_EQ(run.err, "");
}

TEST(BookCommands, RepairShortensTheEarlierHoleAndChangesNothingElse) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  const std::string before = folder.Read("TUNE.exp");
  auto run = RunProgramRaw(folder, {"--repair", "TUNE", "MENDED.exp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MENDED.exp: 1 gap mended (1 column of holes shortened), 0 not mended\n");
  EXPECT_EQ(folder.Read("TUNE.exp"), before);  // OUT given: the tune stays
  std::string want = before;
  want[385 + 3] = 0;  // column 3 of track 2, the earlier hole's last
  EXPECT_EQ(folder.Read("MENDED.exp"), want);

  // OUT without its extension names the music file, as every command takes a tune.
  run = RunProgramRaw(folder, {"--repair", "TUNE", "MENDED2"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MENDED2.exp: 1 gap mended (1 column of holes shortened), 0 not mended\n");
  EXPECT_EQ(folder.Read("MENDED2.exp"), want);
  EXPECT_FALSE(folder.Exists("MENDED2"));

  // In place, and then the check finds only the short hole, which no gap repair mends.
  run = RunProgramRaw(folder, {"--repair", "TUNE"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("TUNE.exp"), want);
  run = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.find("gap"), std::string::npos) << run.out;

  // A tune whose gaps all hold after the repair passes the check.
  WithTune(folder, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {5, 2}, {6, 2}});
  ASSERT_EQ(RunProgramRaw(folder, {"--check", "TUNE"}).exitCode, 1);
  ASSERT_EQ(RunProgramRaw(folder, {"--repair", "TUNE"}).exitCode, 0);
  run = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(run.exitCode, 0) << run.out;

  // What cannot be mended is named; the rest is written all the same.
  WithTune(folder, {{0, 2}, {1, 2}, {3, 2}, {10, 3}, {11, 3}, {12, 3}, {14, 3}});
  run = RunProgramRaw(folder, {"--repair", "TUNE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "tunewerk: not mended: bar 1 column 3 track 2 (E7): a gap of 1 mm between two "
            "holes, shorter than the least gap of 2 mm: the hole before it cannot be shortened "
            "and keep the least hole length of 2 mm\n");
  EXPECT_EQ(static_cast<unsigned char>(folder.Read("TUNE.exp")[385 + 12]), 0u);
}

// A control's name written in UTF-8 names its track in the check's lines
// and in the cut file as written (the DXF's text beyond ASCII as \U+XXXX).
TEST(BookCommands, ATracksNameInUtf8IsWrittenAsItIs) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  std::string profile = kProfile;
  profile.replace(profile.find("name = Drum"), 11, "name = Große Trommel");
  folder.Write("TUNEWERK.INI", profile);
  auto check = RunProgramRaw(folder, {"--check", "TUNE"});
  EXPECT_EQ(check.exitCode, 1) << check.err;
  EXPECT_NE(check.out.find("bar 1 column 21 track 5 (Große Trommel): a hole of 1 mm"),
            std::string::npos)
      << check.out;
  auto cut = RunProgramRaw(folder, {"--cut", "TUNE", "--dxf=TUNE.dxf"});
  ASSERT_EQ(cut.exitCode, 0) << cut.err;
  EXPECT_NE(folder.Read("TUNE.dxf").find("5 Gro\\U+00DFe Trommel"), std::string::npos);
}

TEST(BookCommands, CutWritesTheFilesOfItsKindsBesideTheTune) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  auto run = RunProgramRaw(folder, {"--cut", "TUNE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(folder.Exists("TUNE.svg"));
  EXPECT_TRUE(folder.Exists("TUNE.dxf"));
  EXPECT_EQ(run.out.find("TUNE.svg: bars 1 to 2, 297 mm long (1 page of 297 mm), "), 0u) << run.out;
  EXPECT_EQ(folder.Read("TUNE.svg").rfind("<?xml", 0), 0u);
  EXPECT_NE(folder.Read("TUNE.dxf").find("AC1015"), std::string::npos);
}

// The dimension style names its text style by the handle of the STYLE
// record "Standard", and the same book cuts into the same bytes every time
// (a style of another name once left that handle to whatever memory held).
TEST(BookCommands, TheDxfsTextStyleIsNamedByItsHandleAndEveryCutIsTheSame) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  ASSERT_EQ(RunProgramRaw(folder, {"--cut", "TUNE", "--dxf", "A.dxf"}).exitCode, 0);
  ASSERT_EQ(RunProgramRaw(folder, {"--cut", "TUNE", "--dxf", "B.dxf"}).exitCode, 0);
  std::string dxf = folder.Read("A.dxf");
  EXPECT_EQ(dxf, folder.Read("B.dxf"));
  dxf = std::regex_replace(dxf, std::regex("\r"), "");
  std::smatch style, dimension;
  ASSERT_TRUE(std::regex_search(dxf, style, std::regex("\n  0\nSTYLE\n  5\n([0-9A-F]+)\n"
                                                       "100\nAcDbSymbolTableRecord\n"
                                                       "100\nAcDbTextStyleTableRecord\n"
                                                       "  2\nStandard\n")));
  ASSERT_TRUE(std::regex_search(dxf, dimension,
                                std::regex("\nDIMSTYLE\n(?:.*\n)*?340\n([0-9A-F]+)\n")));
  EXPECT_EQ(dimension[1].str(), style[1].str());
}

// The summary without the files' sizes, which the writers' libraries decide.
std::string WithoutSizes(const std::string& out) {
  return std::regex_replace(out, std::regex(", [0-9]+ bytes\n"), ", N bytes\n");
}

// With --bed every piece is a file of its own, numbered after the name, and
// the summary lists them with their lengths and where they lie in the book.
TEST(BookCommands, CutForABedWritesAFileAPiece) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  auto run = RunProgramRaw(folder, {"--cut", "TUNE", "--dxf=ONLY.dxf", "--bed", "100x40"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(WithoutSizes(run.out),
            "ONLY-01.dxf to ONLY-03.dxf: bars 1 to 2, 297 mm long (1 page of 297 mm) in 3 pieces "
            "for the bed\n"
            "ONLY-01.dxf: piece 1 of 3, 100 mm long (0 to 100 mm of the book), N bytes\n"
            "ONLY-02.dxf: piece 2 of 3, 100 mm long (100 to 200 mm of the book), N bytes\n"
            "ONLY-03.dxf: piece 3 of 3, 97 mm long (200 to 297 mm of the book), N bytes\n");
  EXPECT_EQ(run.err, "");
  for (const char* name : {"ONLY-01.dxf", "ONLY-02.dxf", "ONLY-03.dxf"}) {
    EXPECT_NE(folder.Read(name).find("AC1015"), std::string::npos) << name;
  }
  EXPECT_FALSE(folder.Exists("ONLY.dxf") || folder.Exists("ONLY-01.svg"));
  EXPECT_NE(folder.Read("ONLY-02.dxf").find("\npiece 2 of 3\n"), std::string::npos);

  // A book that fits is one piece; the pieces of the earlier cut are named,
  // and left as they are.
  run = RunProgramRaw(folder, {"--cut", "TUNE", "--dxf=ONLY.dxf", "--bed", "300x40"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(WithoutSizes(run.out),
            "ONLY-01.dxf: bars 1 to 2, 297 mm long (1 page of 297 mm) in 1 piece for the bed\n"
            "ONLY-01.dxf: piece 1 of 1, 297 mm long (0 to 297 mm of the book), N bytes\n");
  EXPECT_EQ(run.err,
            "tunewerk: ONLY-02.dxf and ONLY-03.dxf are left from an earlier cut: they are no "
            "piece of this one\n");
  EXPECT_TRUE(folder.Exists("ONLY-03.dxf"));

  // Both kinds beside the tune, each its own pieces.
  run = RunProgramRaw(folder, {"--cut", "TUNE", "--bed=150x40"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"TUNE-01.svg", "TUNE-02.svg", "TUNE-01.dxf", "TUNE-02.dxf"})
    EXPECT_NE(run.out.find(std::string("\n") + name + ": piece "), std::string::npos) << name;
  EXPECT_EQ(folder.Read("TUNE-02.svg").rfind("<?xml", 0), 0u);
  EXPECT_FALSE(folder.Exists("TUNE.svg") || folder.Exists("TUNE-03.svg"));
}

// --bars reaches no further than the tune's last bar, and says so when it
// asks for more; a tune without a note makes no book.
struct RangeCase {
  const char* name;
  std::vector<std::string> args;
  std::string bars;  // of the music file after its header, 48 bytes a bar
  int exitCode;
  std::string out;  // the start of standard output
  std::string err;
};

class BookRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BookRange, UpToTheTunesLastBar) {
  const RangeCase& k = GetParam();
  TempFolder folder;
  WithTune(folder, kFaulty);
  std::string file = Tune(kFaulty).substr(0, 385) + k.bars;
  folder.Write("TUNE.exp", file);
  const auto run = RunProgramRaw(folder, k.args);
  EXPECT_EQ(run.exitCode, k.exitCode) << run.err;
  EXPECT_EQ(run.out.substr(0, k.out.size()), k.out) << run.out;
  EXPECT_EQ(run.err, k.err);
  if (k.exitCode == 2) {
    EXPECT_FALSE(folder.Exists("TUNE.svg"));
    EXPECT_FALSE(folder.Exists("TUNE.dxf"));
  }
}

const std::string kTwoBars = Tune(kFaulty).substr(385);
const std::string kNoNotes(3 * 48, '\0');

INSTANTIATE_TEST_SUITE_P(
    Bars, BookRange,
    ::testing::Values(RangeCase{"CutPastTheEnd",
                                {"--cut", "TUNE", "--bars", "2:100", "--svg", "TUNE.svg"},
                                kTwoBars,
                                0,
                                "TUNE.svg: bars 2 to 2, 297 mm long (1 page of 297 mm), ",
                                "tunewerk: TUNE.exp ends at bar 2: bars 2 to 2 are taken\n"},
                      RangeCase{"CheckPastTheEnd",
                                {"--check", "TUNE", "--bars=1:5"},
                                kTwoBars,
                                1,
                                "bar 1 column 5 track 2 (E7)",
                                "tunewerk: TUNE.exp ends at bar 2: bars 1 to 2 are taken\n"},
                      RangeCase{"InsideTheTuneSaysNothing",
                                {"--check", "TUNE", "--bars", "2:1"},
                                kTwoBars,
                                0,
                                "TUNE.exp, bars 2 to 2: the book needs nothing\n",
                                ""},
                      RangeCase{"FirstBarPastTheEnd",
                                {"--cut", "TUNE", "--bars", "3:1"},
                                kTwoBars,
                                2,
                                "",
                                "tunewerk: the first bar 3 is past the last bar 2 of TUNE.exp\n"},
                      // Blank bars after the last note are no part of the book.
                      RangeCase{"BlankBarsAfterTheMusic",
                                {"--cut", "TUNE", "--bars", "1:4", "--dxf", "TUNE.dxf"},
                                kTwoBars + kNoNotes,
                                0,
                                "TUNE.dxf: bars 1 to 2, ",
                                "tunewerk: TUNE.exp ends at bar 2: bars 1 to 2 are taken\n"},
                      RangeCase{"CutAHeaderAlone",
                                {"--cut", "TUNE"},
                                "",
                                2,
                                "",
                                "tunewerk: TUNE.exp holds no notes: no book to cut\n"},
                      RangeCase{"CheckBarsWithoutANote",
                                {"--check", "TUNE", "--bars", "1:2"},
                                kNoNotes,
                                2,
                                "",
                                "tunewerk: TUNE.exp holds no notes: no book to check\n"}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// A file that cannot be written fails the run with exit code 1, as a file
// of any command does; the tune stays as it was.
TEST(BookCommands, AnOutputThatCannotBeWrittenEndsWithExitCodeOne) {
  struct Case {
    std::vector<std::string> args;
    std::string folder;  // the output's name, a folder here
  };
  const std::vector<Case> cases = {
      {{"--repair", "TUNE", "OUT.exp"}, "OUT.exp"},
      {{"--cut", "TUNE", "--svg", "OUT.svg"}, "OUT.svg"},
  };
  for (const Case& k : cases) {
    TempFolder folder;
    WithTune(folder, kFaulty);
    std::filesystem::create_directory(folder.work / k.folder);
    const std::string before = folder.Read("TUNE.exp");
    auto run = RunProgramRaw(folder, k.args);
    EXPECT_EQ(run.exitCode, 1) << k.args[0] << run.err;
    EXPECT_EQ(run.err, "tunewerk: " + k.folder + ": File access denied\n");
    EXPECT_EQ(folder.Read("TUNE.exp"), before);
  }
}

TEST(BookCommands, BadInputEndsWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"--cut"}, 2, "--cut needs the name of a tune"},
      {{"--cut", "TUNE", "--svg", "BOOK.dxf"},
       2,
       "BOOK.dxf: --svg writes a cut file, whose name ends in .svg"},
      {{"--cut", "TUNE", "--dxf", "TUNE.exp"},
       2,
       "TUNE.exp: --dxf writes a cut file, whose name ends in .dxf"},
      {{"--cut", "TUNE", "--svg", "../BOOK.exp"},
       2,
       "../BOOK.exp: --svg writes a cut file, whose name ends in .svg"},
      {{"--cut", "TUNE", "--svg="}, 2, "--svg needs the name of the SVG file"},
      {{"--cut", "TUNE", "--bed", "30"}, 2, "--bed needs WIDTHxHEIGHT"},
      {{"--cut", "TUNE", "--bed", "300x10"},
       2,
       "the book is 30 mm wide, more than the bed's 10 mm"},
      {{"--cut", "TUNE", "--frobnicate"}, 2, "--cut does not know the option --frobnicate"},
      {{"--cut", "NOSUCH"}, 2, "NOSUCH.exp"},
      {{"--check", "TUNE", "--bars", "0:1"}, 2, "--bars needs FIRST:COUNT"},
      {{"--check", "TUNE", "--bars", "400:1"}, 2, "the first bar 400 is past the last bar"},
      {{"--check", "TUNE", "--svg", "A.svg"}, 2, "--check does not know the option --svg"},
      {{"--repair", "TUNE", "OUT.asc"},
       2,
       "OUT.asc: --repair writes a music file, whose name ends in .exp"},
      {{"--repair", "TUNE", "../OUT.exp"}, 2, "is not a file name in the working folder"},
      {{"--repair", "TUNE", "A.exp", "B.exp"}, 2, "--repair takes one tune, not also B.exp"},
      {{"--cut", "TUNE", "--paper", "a5"}, 2, "--paper a5 is not"},
  };
  for (const Case& k : cases) {
    TempFolder folder;
    WithTune(folder, kFaulty);
    const std::string before = folder.Read("TUNE.exp");
    auto run = RunProgramRaw(folder, k.args);
    EXPECT_EQ(run.exitCode, k.exitCode) << k.args[1 < k.args.size() ? 1 : 0] << run.err;
    EXPECT_NE(run.err.find(k.message), std::string::npos) << run.err;
    EXPECT_EQ(folder.Read("TUNE.exp"), before);
    EXPECT_FALSE(folder.Exists("BOOK.dxf") || folder.Exists("OUT.asc") || folder.Exists("A.exp"));
  }
}

// Figures whose holes touch or leave the card make no book: --cut writes no
// file of it, as a cutter would spoil the card.
TEST(BookCommands, CutRefusesABookWhoseHolesTouchOrLeaveTheCard) {
  struct Case {
    const char* book;
    std::string problem;
  };
  const Case cases[] = {
      {"first-track = 5\nhole-width = 6\n",
       "the holes of tracks 1 and 2 touch: the hole width 6 mm is more than their distance of "
       "5 mm"},
      {"first-track = 5\nwidth = 12\n",
       "the holes of tracks 1 to 5 reach from 3.333 to 26.667 mm, past the book's width of 12 mm"},
      {"first-track = 1\n", "the holes of tracks 1 to 5 reach from -0.667 to 22.667 mm"},
      {"first-track = 5\nkerf = 5\n",
       "the kerf of 5 mm is as wide as the holes (3.333 mm) or wider: the beam would leave no "
       "hole to cut"},
  };
  for (const Case& k : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--cut", "TUNE"},
          std::vector<std::string>{"--cut", "TUNE", "--svg", "A.svg", "--dxf", "A.dxf", "--bed",
                                   "100x100"}}) {
      TempFolder folder;
      WithTune(folder, kFaulty);
      folder.Write("TUNEWERK.INI",
                   "[book]\ncolumn-length = 1\ntrack-pitch = 5\n" + std::string(k.book));
      const auto run = RunProgramRaw(folder, args);
      EXPECT_EQ(run.exitCode, 1) << k.book << run.err;
      EXPECT_NE(run.err.find("tunewerk: the book: " + k.problem), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("tunewerk: the book's figures make no book that can be cut: nothing "
                             "written\n"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.out, "");
      for (const char* name : {"TUNE.svg", "TUNE.dxf", "A.svg", "A.dxf"})
        EXPECT_FALSE(folder.Exists(name)) << k.book << name;
    }
  }
}

TEST(BookCommands, AnOrganWithoutKeyplateHolesHasNoBook) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  std::string organ = SmallOrgan();
  organ[46] = organ[47] = 0;
  folder.Write("TUNEWERK.CON", organ);
  for (const char* command : {"--cut", "--check"}) {
    auto run = RunProgramRaw(folder, {command, "TUNE"});
    EXPECT_EQ(run.exitCode, 2) << command;
    EXPECT_NE(run.err.find("has no keyplate holes, so its book has no tracks"), std::string::npos)
        << run.err;
  }
  EXPECT_FALSE(folder.Exists("TUNE.svg"));
}

TEST(BookCommands, TheCutModulesAreLoadedOnlyForTheirFiles) {
  TempFolder folder;
  WithTune(folder, kFaulty);
  auto run = RunProgramRaw(folder, {"--check", "TUNE"}, {{"LD_DEBUG", "files"}});
  EXPECT_EQ(run.err.find("libxml2"), std::string::npos);
  EXPECT_EQ(run.err.find("tunewerk-svg.so"), std::string::npos);
  EXPECT_EQ(run.err.find("tunewerk-dxf.so"), std::string::npos);
  EXPECT_EQ(run.err.find("libcairo"), std::string::npos);
  run = RunProgramRaw(folder, {"--cut", "TUNE", "--dxf", "A.dxf"}, {{"LD_DEBUG", "files"}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("tunewerk-dxf.so"), std::string::npos);
  EXPECT_NE(run.err.find("libdxflib"), std::string::npos);
  EXPECT_EQ(run.err.find("libcairo"), std::string::npos);
  EXPECT_EQ(run.err.find("libxml2"), std::string::npos);
  run = RunProgramRaw(folder, {"--cut", "TUNE", "--svg", "A.svg"}, {{"LD_DEBUG", "files"}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("tunewerk-svg.so"), std::string::npos);
  EXPECT_NE(run.err.find("libxml2"), std::string::npos);
  EXPECT_EQ(run.err.find("libdxflib"), std::string::npos);
  EXPECT_EQ(run.err.find("libcairo"), std::string::npos);
}

}  // namespace

namespace {

// A speed and clock tick that make columns of metres cut nothing: such a
// file of a few bars would run to hundreds of megabytes.
TEST(BookCommands, ColumnsLongerThanAMetreAreNotCut) {
  TempFolder folder;
  for (const char* name : {"TUNEWERK.CON", "ODETOJOY.exp"})
    folder.Write(name, TempFolder::ReadPath(SourcePath(std::string("examples/demo/") + name)));
  folder.Write("TUNEWERK.INI", "[book]\nspeed = 10000\ntick-ms = 1000\n");
  const auto run = RunProgramRaw(folder, {"--cut", "ODETOJOY", "--dxf", "ODE.dxf"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("mm long, more than the 1000 mm a book's column may be: nothing written"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(folder.Exists("ODE.dxf"));
  EXPECT_FALSE(folder.Exists("ODETOJOY.svg"));
}

TEST(BookCommands, ConvertRepairWritesTheMendedMusicAsRepairWould) {
  TempFolder folder;
  for (const char* name : {"TUNEWERK.CON", "Midiconv.set", "daisy.mid"})
    folder.Write(name, TempFolder::ReadPath(SourcePath(std::string("examples/demo/") + name)));
  // Gaps of 12 mm: many of the waltz's repeated notes come closer.
  folder.Write("TUNEWERK.INI", "[book]\nmin-gap = 12\n");
  auto run = RunProgramRaw(folder, {"--convert", "daisy.mid", "PLAIN"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunProgramRaw(folder, {"--check", "PLAIN"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("a gap of"), std::string::npos);
  run = RunProgramRaw(folder, {"--convert", "daisy.mid", "MENDED", "--repair"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Repaired 33 gaps of the book (66 columns of holes shortened), 0 not "
                         "mended\n"),
            std::string::npos)
      << run.out;
  run = RunProgramRaw(folder, {"--check", "MENDED"});
  EXPECT_EQ(run.out.find("a gap of"), std::string::npos) << run.out;
  ASSERT_EQ(RunProgramRaw(folder, {"--repair", "PLAIN"}).exitCode, 0);
  EXPECT_EQ(folder.Read("PLAIN.exp"), folder.Read("MENDED.exp"));
}

}  // namespace
