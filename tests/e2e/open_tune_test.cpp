// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu's E: a new tune named and set up through its three dialogs,
// a refused name asked again, and a music file picked from the list, loaded
// (with a bad header repaired) and saved again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

constexpr int kDemoBarBytes = 48 * 6;  // the demo organ: B = 6

// The start-up pages, then E.
std::vector<std::string> MenuThenE(const std::vector<std::string>& keys) {
  std::vector<std::string> script = {"key x", "key x", "key E"};
  script.insert(script.end(), keys.begin(), keys.end());
  return script;
}

// A music file of the demo organ: the header field by field, then the bars.
struct MusicFile {
  std::string title = "Old Waltz";
  uint8_t ticks = 9;
  uint8_t divisions = 2;
  uint8_t allBars = 0;
  uint8_t key = 3;
  int bars = 2;

  std::string Bytes(int zeroTicksBar = 0) const {
    std::string h(385, '\0');
    h[0] = static_cast<char>(title.size());
    h.replace(1, title.size(), title);
    const std::string config = "Demo 37-key organ";
    h[41] = static_cast<char>(config.size());
    h.replace(42, config.size(), config);
    for (int i = 0; i < 320; ++i) h[62 + i] = static_cast<char>(ticks);
    if (zeroTicksBar > 0) h[62 + zeroTicksBar - 1] = 0;
    h[382] = static_cast<char>(divisions);
    h[383] = static_cast<char>(allBars);
    h[384] = static_cast<char>(key);
    std::string music;
    for (int b = 1; b <= bars; ++b) {
      std::string bar(kDemoBarBytes, '\0');
      bar[0] = static_cast<char>(b);              // a note in column 0
      bar[47 * 6 + 4] = static_cast<char>(0xE0);  // controls 1 to 3 in column 47
      music += bar;
    }
    return h + music;
  }
};

TEST(OpenTune, EscInThePickerStartsANewTuneThroughTheThreeDialogs) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("POLKA.exp", MusicFile{}.Bytes());  // the list has a file all the same
  auto run = RunProgram(
      folder,
      MenuThenE({DumpLine(folder, "picker"), "key Esc", DumpLine(folder, "name"), "type waltz",
                 DumpLine(folder, "typed"), "key Enter", DumpLine(folder, "divisions"), "key Right",
                 "key Right", "key Enter", DumpLine(folder, "key"), "key Right", "key Enter",
                 DumpLine(folder, "ticks"), "type 12", "key Enter", "key A",
                 // Leaves the editor; the empty tune is not saved.
                 "key Esc", DumpLine(folder, "menu")}));
  EXPECT_EQ(run.exitCode, 3) << run.err;

  Dump picker = DumpAt(folder, "picker");
  EXPECT_EQ(picker.Text(7, 5, 40), "CHOOSE MUSIC (.EXP) FILE TO EDIT & Enter");
  EXPECT_EQ(picker.Text(7, 6, 29), "Press Esc to start a NEW FILE");
  EXPECT_EQ(picker.Text(7, 7, 12), "POLKA   .EXP");

  Dump name = DumpAt(folder, "name");
  EXPECT_EQ(name.Text(13, 5, 1), "╔");
  EXPECT_EQ(name.Text(53, 9, 1), "╝");
  EXPECT_EQ(name.Attr(13, 5), 2);
  EXPECT_EQ(name.Text(15, 6, 28), "Put File Name (no extension)");
  EXPECT_EQ(name.Text(23, 7, 12), "then Enter  ");
  EXPECT_EQ(name.Text(15, 8, 23), "(Blank name will abort)");
  for (int row : {6, 7, 8}) EXPECT_EQ(name.Attr(23, row), 3) << row;
  EXPECT_EQ(DumpAt(folder, "typed").Text(35, 7, 5), "waltz");  // behind "then Enter  "

  Dump divisions = DumpAt(folder, "divisions");
  EXPECT_EQ(divisions.Text(27, 3, 27), "Data is needed for new file");
  EXPECT_EQ(divisions.Attr(29, 6), 13);  // " 3    ": bar divisions 1 to start with
  EXPECT_EQ(divisions.Attr(47, 6), 15);

  Dump key = DumpAt(folder, "key");
  EXPECT_EQ(key.Text(28, 8, 12), " Choose Key ");
  EXPECT_EQ(key.Attr(47, 6), 13);  // the bar divisions dialog below it ended on " 4    "
  EXPECT_EQ(key.Attr(20, 9), 13);  // " C "

  Dump ticks = DumpAt(folder, "ticks");
  EXPECT_EQ(ticks.Text(10, 10, 24), "TO SET/RESET CLOCK TICKS");
  EXPECT_EQ(ticks.Text(60, 11, 1), "7");  // the new tune's ticks

  Dump menu = DumpAt(folder, "menu");
  EXPECT_EQ(menu.Text(21, 7, 26), "Press E  to Edit or create");
  EXPECT_FALSE(folder.Exists("waltz.exp"));
}

struct NameCase {
  const char* name;
  const char* typed;
};

class RefusedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(RefusedName, IsAskedAgainAndNeverOpened) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run =
      RunProgram(folder, MenuThenE({"key Esc", std::string("type ") + GetParam().typed, "key Enter",
                                    DumpLine(folder, "refused"), "key x", DumpLine(folder, "again"),
                                    "type Polka", "key Enter", DumpLine(folder, "divisions")}));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  Dump refused = DumpAt(folder, "refused");
  EXPECT_EQ(refused.Text(15, 8, 27), "Can`t do that. Press a key.");
  EXPECT_EQ(refused.Attr(15, 8), 5);
  Dump again = DumpAt(folder, "again");
  EXPECT_EQ(again.Text(15, 8, 27), "(Blank name will abort)    ");
  EXPECT_EQ(again.Text(35, 7, 18), std::string(18, ' '));  // the old answer is gone
  EXPECT_EQ(DumpAt(folder, "divisions").Text(27, 4, 28), "Choose tempo,(bar divisions)");
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedName,
                         ::testing::Values(NameCase{"ParentFolder", "../tune"},
                                           NameCase{"Path", "a/b"}, NameCase{"Drive", "A:x"},
                                           NameCase{"Extension", "tune.exp"},
                                           NameCase{"BlankInside", "my tune"},
                                           NameCase{"LeadingBlank", " tune"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenTune, BlankNameGoesBackToTheMenu) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, MenuThenE({"key Esc", "type    ", "key Enter"}));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(run.dump.Text(21, 7, 26), "Press E  to Edit or create");
}

TEST(OpenTune, APickedTuneIsLoadedAndSavedByteForByte) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const std::string file = MusicFile{}.Bytes();
  folder.Write("WALTZING.exp", file);
  folder.Write("ANOTHER.exp", "");
  auto run =
      RunProgram(folder, MenuThenE({"key Right", "key Enter", "key Esc", DumpLine(folder, "title"),
                                    "key Enter", DumpLine(folder, "question"), "key Y",
                                    DumpLine(folder, "compressed"), "key N"}));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "compressed").Text(19, 21, 37), "Save in compressed form also (Y or N)");
  Dump title = DumpAt(folder, "title");
  EXPECT_EQ(title.Text(17, 14, 9), "Old Waltz");  // the loaded title
  EXPECT_EQ(DumpAt(folder, "question").Text(17, 16, 27), "Save     2 bars (Y or N)  ?");
  EXPECT_EQ(folder.Read("WALTZING.exp"), file);
  EXPECT_EQ(run.dump.Text(21, 7, 26), "Press E  to Edit or create");
}

TEST(OpenTune, ABadHeaderOpensRepairedAndIsSavedRepaired) {
  TempFolder folder;
  WithDemoOrgan(folder);
  MusicFile bad;
  bad.key = 12;
  bad.divisions = 0;
  bad.bars = 1;
  folder.Write("WALTZING.exp", bad.Bytes(5));
  auto run = RunProgram(folder, MenuThenE({"key Enter", DumpLine(folder, "notice"), "key x",
                                           "key Esc", "key Enter", "key Y"}));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  Dump notice = DumpAt(folder, "notice");
  EXPECT_EQ(notice.Text(15, 6, 38), "Bad tune header repaired. Press a key.");
  EXPECT_EQ(notice.Attr(15, 6), 5);

  MusicFile repaired = bad;
  repaired.key = 9;
  repaired.divisions = 1;
  std::string expected = repaired.Bytes();
  expected[62 + 4] = 1;  // bar 5's 0 ticks became 1
  EXPECT_EQ(folder.Read("WALTZING.exp"), expected);
}

// The list names the tune DAISY; the files made from it are spelled as the
// music file on disk is.
TEST(OpenTune, FilesMadeFromATuneFollowTheSpellingOfItsMusicFile) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const std::string file = MusicFile{}.Bytes();
  folder.Write("daisy.exp", file);
  auto run = RunProgram(folder, MenuThenE({"key Enter", "key Esc", "key Enter", "key Y", "key Y",
                                           DumpLine(folder, "play"), "key N"}));
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "play").Text(19, 24, 45),
            "Play all tune using compressed file, (Y or N)");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.work))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TEMPDIRA", "TEMPDIRE", "TEMPDIRG", "TUNEWERK.CON",
                                             "daisy.asc", "daisy.exp"}));
  EXPECT_EQ(folder.Read("daisy.exp"), file);
}

}  // namespace
