// SPDX-License-Identifier: GPL-2.0-or-later
// Music files saved and loaded byte for byte, and their error paths.
#include "tune/music_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

constexpr int kB = 5;
constexpr int kBarBytes = 48 * kB;

// A header built field by field at its offsets, as a music file holds it.
std::string HeaderBytes(const std::string& title, const std::string& configName,
                        const std::vector<uint8_t>& ticks, uint8_t divisions, uint8_t allBars,
                        uint8_t key) {
  std::string h(385, '\0');
  h[0] = static_cast<char>(title.size());
  h.replace(1, title.size(), title);
  h[41] = static_cast<char>(configName.size());
  h.replace(42, configName.size(), configName);
  for (int i = 0; i < 320; ++i) h[62 + i] = static_cast<char>(ticks[i]);
  h[382] = static_cast<char>(divisions);
  h[383] = static_cast<char>(allBars);
  h[384] = static_cast<char>(key);
  return h;
}

std::vector<uint8_t> Ticks(uint8_t all) {
  return std::vector<uint8_t>(320, all);
}

// A bar with one byte set: the column, the column byte and the value.
std::string BarWith(int column, int byte, uint8_t value) {
  std::string bar(kBarBytes, '\0');
  bar[column * kB + byte] = static_cast<char>(value);
  return bar;
}

std::string StoredBarText(int bar) {
  return std::string(reinterpret_cast<const char*>(tune::StoredBar(bar)), kBarBytes);
}

class MusicFileTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;

  // A fresh machine with the keys, the graphics screen started, an organ with
  // B = 5, the bar store reserved (from the free memory, if given) and a new
  // tune named TUNE.
  void Start(const std::vector<std::string>& keys, std::optional<long long> freeMemory = {}) {
    testsupport::FreshMachine(keys);
    platform::SetWorkingFolder(folder.work.string());
    platform::MutableOptions().freeMemory = freeMemory;
    platform::InitGraph();
    config::ResetConfig();
    config::ResetDerived();
    config::gConfig.ConfigName = "Thirty and ten";
    for (int p : {0, 29}) config::TogglePosition(config::gConfig, p);
    for (int p = 144; p <= 153; ++p) config::TogglePosition(config::gConfig, p);
    config::CountConfiguration();
    config::DeriveTables();
    ASSERT_EQ(config::gDerived.ColumnBytes, kB);
    tune::ResetBarStore();
    tune::AllocateBars();
    tune::ResetTuneHeader();
    tune::gTuneHeader.Title = "No Name";
    tune::gTuneName = "TUNE";
  }
  void TearDown() override {
    platform::SetWorkingFolder(".");
    platform::MutableOptions() = platform::Options{};
    tune::ResetBarStore();
    tune::ResetTuneHeader();
    config::ResetConfig();
    config::ResetDerived();
    tune::ClearWorkBar();
  }

  void SetBar(int bar, int column, int byte, uint8_t value) {
    tune::StoredBar(bar)[column * kB + byte] = value;
  }
};

TEST_F(MusicFileTest, OnlyBarFourSetSavesFourBars) {
  Start({"type Waltz", "key Enter", "key Y"});
  tune::gTuneHeader.BarDivisions = 3;
  tune::gTuneHeader.AllBarsTicks = 12;
  tune::gTuneHeader.KeyIndex = 9;
  tune::ClockTicks(320) = 33;
  SetBar(4, 47, 4, 0x80);  // control 10 in the last column
  tune::SaveTune();

  std::vector<uint8_t> ticks = Ticks(7);
  ticks[319] = 33;
  const std::string expected = HeaderBytes("Waltz", "Thirty and ten", ticks, 3, 12, 9) +
                               std::string(3 * kBarBytes, '\0') + BarWith(47, 4, 0x80);
  ASSERT_EQ(expected.size(), 1345u);
  EXPECT_EQ(folder.Read("TUNE.exp"), expected);
  EXPECT_EQ(tune::gSavedBarCount, 4);
  EXPECT_EQ(tune::gTuneHeader.ConfigName, "Thirty and ten");

  EXPECT_EQ(ScreenText(15, 12, 1), "\xC9");
  EXPECT_EQ(ScreenText(61, 19, 1), "\xBC");
  EXPECT_EQ(ScreenText(17, 13, 43), "This is the title, you can change it. Enter");
  EXPECT_EQ(ScreenText(17, 14, 7), "No Name");
  EXPECT_EQ(ScreenAttr(17, 14), 5);
  EXPECT_EQ(ScreenText(17, 15, 5), "Waltz");  // echoed where the space left the cursor
  EXPECT_EQ(ScreenText(17, 16, 27), "Save     4 bars (Y or N)  ?");
  EXPECT_EQ(ScreenText(17, 17, 30), "( N will leave files as they )");
  EXPECT_EQ(ScreenText(17, 18, 30), "( were prior to this session )");
  EXPECT_EQ(ScreenAttr(17, 16), 2);
}

TEST_F(MusicFileTest, EmptyTuneAsksNothingAndWritesNothing) {
  Start({});  // a key read would use up the script
  folder.Write("TUNE.exp", "the old tune");
  tune::gSavedBarCount = 5;
  tune::SaveTune();
  EXPECT_EQ(tune::gSavedBarCount, 0);
  EXPECT_EQ(folder.Read("TUNE.exp"), "the old tune");
  EXPECT_EQ(ScreenText(17, 13, 4), "    ");
}

TEST_F(MusicFileTest, NKeepsTheOldFileAndTakesTheTitle) {
  Start({"type New title", "key Enter", "key x", "key n"});
  folder.Write("TUNE.exp", "the old tune");
  SetBar(1, 0, 0, 1);
  tune::SaveTune();
  EXPECT_EQ(folder.Read("TUNE.exp"), "the old tune");
  EXPECT_EQ(tune::gSavedBarCount, 0);
  EXPECT_EQ(tune::gTuneHeader.Title, "New title");
}

struct TitleCase {
  std::string name;
  std::vector<std::string> keys;
  std::string title;
};

class TitleLineTest : public MusicFileTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleLineTest, TitleKept) {
  std::vector<std::string> keys = GetParam().keys;
  keys.push_back("key y");
  Start(keys);
  tune::gTuneHeader.Title = "Loaded title";
  SetBar(2, 5, 1, 0x10);
  tune::SaveTune();
  EXPECT_EQ(tune::gTuneHeader.Title, GetParam().title);
  const std::string file = folder.Read("TUNE.exp");
  ASSERT_EQ(file.size(), 385u + 2 * kBarBytes);
  EXPECT_EQ(file.substr(0, 1 + GetParam().title.size()),
            static_cast<char>(GetParam().title.size()) + GetParam().title);
  EXPECT_EQ(file.substr(1 + GetParam().title.size(), 40 - GetParam().title.size()),
            std::string(40 - GetParam().title.size(), '\0'));
}

const std::string k50 = "Fifty characters of a title, all of them typed in.";

INSTANTIATE_TEST_SUITE_P(
    Lines, TitleLineTest,
    ::testing::Values(
        TitleCase{"EmptyLineKeepsTheTitle", {"key Enter"}, "Loaded title"},
        TitleCase{"FiftyCharactersKeepForty", {"type " + k50, "key Enter"}, k50.substr(0, 40)},
        TitleCase{"BackspaceTakesBack", {"type Polkaa", "key Backspace", "key Enter"}, "Polka"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MusicFileTest, SaveAndLoadRoundTripWithTheTicksOfBar300) {
  Start({"key Enter", "key Y"}, 24000);
  ASSERT_EQ(tune::gBarStore.BarCapacity, 100);
  tune::ClockTicks(300) = 42;
  SetBar(1, 0, 0, 0x01);
  SetBar(100, 23, 2, 0x5A);
  tune::SaveTune();
  EXPECT_EQ(folder.Read("TUNE.exp").size(), 385u + 100 * kBarBytes);

  tune::ClearBars();
  tune::gTuneHeader = tune::TuneHeader{};
  tune::LoadTune();
  EXPECT_EQ(tune::ClockTicks(300), 42);
  EXPECT_EQ(tune::gTuneHeader.Title, "No Name");
  EXPECT_EQ(tune::gTuneHeader.ConfigName, "Thirty and ten");
  EXPECT_EQ(StoredBarText(1), BarWith(0, 0, 0x01));
  EXPECT_EQ(StoredBarText(100), BarWith(23, 2, 0x5A));
  EXPECT_EQ(tune::LastUsedBar(), 100);
}

TEST_F(MusicFileTest, HeaderOnlyFileGivesItsHeaderAndNoBars) {
  Start({});
  std::vector<uint8_t> ticks = Ticks(20);
  ticks[0] = 1;
  // Bytes after the texts are not significant; a length above the room is cut.
  std::string header = HeaderBytes("Old march", "Other organ", ticks, 2, 20, 4);
  header[41] = 25;
  header.replace(1 + 9, 5, "XXXXX");
  folder.Write("tune.EXP", header);  // found without regard to case
  SetBar(3, 1, 1, 1);                // a stale bar: a load starts from a cleared store
  tune::ClearBars();
  tune::LoadTune();
  EXPECT_EQ(tune::gTuneHeader.Title, "Old march");
  EXPECT_EQ(tune::gTuneHeader.ConfigName, std::string("Other organ") + std::string(9, '\0'));
  EXPECT_EQ(tune::ClockTicks(1), 1);
  EXPECT_EQ(tune::ClockTicks(320), 20);
  EXPECT_EQ(tune::gTuneHeader.BarDivisions, 2);
  EXPECT_EQ(tune::gTuneHeader.AllBarsTicks, 20);
  EXPECT_EQ(tune::gTuneHeader.KeyIndex, 4);
  EXPECT_EQ(tune::LastUsedBar(), 0);
}

TEST_F(MusicFileTest, ShortHeaderIsAReadErrorAndReadsNoBar) {
  Start({"key x"});
  folder.Write("TUNE.exp", std::string(384, '\x05'));
  tune::LoadTune();
  EXPECT_EQ(ScreenText(2, 23, 19), "Disc read error 100");
  EXPECT_EQ(tune::gTuneHeader.Title, "No Name");  // the header keeps the new tune's
  EXPECT_EQ(tune::ClockTicks(1), 7);
  EXPECT_EQ(tune::LastUsedBar(), 0);
}

TEST_F(MusicFileTest, FileEndingInsideABarKeepsTheBarsBeforeIt) {
  Start({"key x"});
  const std::string header = HeaderBytes("Cut off", "", Ticks(7), 1, 0, 0);
  folder.Write("TUNE.exp",
               header + BarWith(0, 0, 1) + BarWith(47, 4, 2) + std::string(kBarBytes - 1, '\x7F'));
  tune::LoadTune();
  EXPECT_EQ(ScreenText(2, 23, 19), "Disc read error 100");
  EXPECT_EQ(tune::gTuneHeader.Title, "Cut off");
  EXPECT_EQ(StoredBarText(1), BarWith(0, 0, 1));
  EXPECT_EQ(StoredBarText(2), BarWith(47, 4, 2));
  EXPECT_EQ(tune::LastUsedBar(), 2);  // the incomplete third bar is not stored
}

TEST_F(MusicFileTest, MoreBarsThanTheCapacityAreIgnoredWithoutAMessage) {
  Start({}, 150 * kBarBytes);  // a message would wait for a key the script lacks
  ASSERT_EQ(tune::gBarStore.BarCapacity, 150);
  std::string file = HeaderBytes("Long", "", Ticks(7), 1, 0, 0);
  for (int b = 1; b <= 200; ++b) file += BarWith(b % 48, b % kB, static_cast<uint8_t>(b));
  folder.Write("TUNE.exp", file);
  tune::LoadTune();
  EXPECT_EQ(StoredBarText(1), BarWith(1, 1, 1));
  EXPECT_EQ(StoredBarText(150), BarWith(150 % 48, 0, 150));
  EXPECT_EQ(tune::LastUsedBar(), 150);
}

TEST_F(MusicFileTest, MissingFileIsReportedAndTheNewTuneStays) {
  Start({"key x"});
  tune::LoadTune();
  EXPECT_EQ(ScreenText(2, 23, 15), "File not found.");
  EXPECT_EQ(tune::gTuneHeader.Title, "No Name");
}

// A save that fails leaves the file that was there whole, shows the error,
// and still counts the bars it was to write.
struct FailingSaveCase {
  std::string name;
  bool writeProtected;
  std::string message;
};

class FailingSaveTest : public MusicFileTest,
                        public ::testing::WithParamInterface<FailingSaveCase> {};

TEST_P(FailingSaveTest, OldFileStaysWhole) {
  Start({"key Enter", "key Y", "key x"});
  folder.Write("TUNE.exp", "the old tune");
  SetBar(3, 0, 0, 1);
  if (GetParam().writeProtected)
    chmod(folder.work.c_str(), 0555);
  else
    platform::MutableOptions().diskSpace = 0;  // the disc is full
  tune::SaveTune();
  chmod(folder.work.c_str(), 0755);
  EXPECT_EQ(ScreenText(2, 23, static_cast<int>(GetParam().message.size())), GetParam().message);
  EXPECT_EQ(folder.Read("TUNE.exp"), "the old tune");
  EXPECT_EQ(tune::gSavedBarCount, 3);
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.work)) (void)entry, ++files;
  EXPECT_EQ(files, 1u);  // nothing left beside it
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingSaveTest,
    ::testing::Values(FailingSaveCase{"FullDisc", false, "Disc write error 101"},
                      FailingSaveCase{"WriteProtectedFolder", true, "File access denied"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
