// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration dialogs, in-process: the grid's marker and drawing, the
// questions, the printer set-up fields and the key position list.
#include "config/dialogs.h"

#include <gtest/gtest.h>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "screen/text.h"
#include "support/test_names.h"
#include "support/test_platform.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

void FreshRun(const std::vector<std::string>& script) {
  testsupport::FreshMachine(script);
  config::ResetConfig();
  config::SetPrinterDefaults(config::gConfig);
  config::ResetDerived();
}

std::vector<std::string> Keys(const std::string& name, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), "key " + name);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::pair<int, long long>> Tones() {
  std::vector<std::pair<int, long long>> tones;
  for (const auto& tone : platform::TonesSinceDump()) tones.emplace_back(tone.hz, tone.ms);
  return tones;
}

struct MoveCase {
  int from;
  uint8_t scan;
  int to;
};

class MoveMarkerTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveMarkerTest, StaysInsideTheGrid) {
  EXPECT_EQ(config::MoveMarker(GetParam().from, GetParam().scan), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveMarkerTest,
    ::testing::Values(MoveCase{40, screen::kUp, 39}, MoveCase{0, screen::kUp, 0},
                      MoveCase{40, screen::kDown, 41}, MoveCase{191, screen::kDown, 191},
                      MoveCase{12, screen::kLeft, 0}, MoveCase{11, screen::kLeft, 11},
                      MoveCase{179, screen::kRight, 191}, MoveCase{180, screen::kRight, 180},
                      MoveCase{40, screen::kPageUp, 40}, MoveCase{40, screen::kF1, 40}),
    testsupport::CaseName());

TEST(KeyFrameGrid, DrawsPositionsByUseAndTheMarker) {
  FreshRun({});
  config::TogglePosition(config::gConfig, 13);   // an E, second octave
  config::TogglePosition(config::gConfig, 190);  // a control
  config::DrawKeyFrameGrid(100);
  EXPECT_EQ(ScreenText(5, 1, 2), "En");
  EXPECT_EQ(ScreenAttr(5, 1), 12);
  EXPECT_EQ(ScreenText(0, 1, 2), "En");  // position 1
  EXPECT_EQ(ScreenAttr(0, 1), 7);
  EXPECT_EQ(ScreenText(55, 11, 2), "F#");  // position 143
  EXPECT_EQ(ScreenText(75, 10, 3), "X  ");
  EXPECT_EQ(ScreenAttr(75, 10), 12);
  EXPECT_EQ(ScreenAttr(75, 11), 7);
  // Position 100: column 40 + 2, row 4; white on blue.
  EXPECT_EQ(ScreenText(42, 4, 1), "\x11");
  EXPECT_EQ(ScreenAttr(42, 4), 31);
  EXPECT_EQ(ScreenText(13, 5, 1), "M");
  EXPECT_EQ(ScreenAttr(13, 5), 7);
}

TEST(KeyFrameGrid, TogglesCountAndLeaveOnEsc) {
  // T and r (upper-cased) toggle; a second T takes a note away again.
  FreshRun(Join({{"key T", "key Down", "key r", "key Down", "key T", "key T"},
                 Keys("Right", 9),
                 {"key t", "key Esc"}}));
  config::RunKeyFrameGrid();
  EXPECT_TRUE(config::PositionUsed(config::gConfig, 40));
  EXPECT_TRUE(config::PositionUsed(config::gConfig, 41));
  EXPECT_FALSE(config::PositionUsed(config::gConfig, 42));
  EXPECT_TRUE(config::PositionUsed(config::gConfig, 150));
  EXPECT_EQ(config::gDerived.UsedNotes, 2);
  EXPECT_EQ(config::gDerived.UsedControls, 1);
  EXPECT_EQ(config::gDerived.TopUsedNote, 40);
  EXPECT_EQ(config::gDerived.BottomUsedNote, 41);
}

TEST(KeyFrameGrid, KeyWithoutCharacterErasesTheMarkerFirst) {
  FreshRun({"key Left"});
  EXPECT_THROW(config::RunKeyFrameGrid(), platform::ScriptUsedUp);
  EXPECT_EQ(ScreenText(17, 4, 1), " ");  // where position 40's marker stood
  EXPECT_EQ(ScreenAttr(17, 4), 0);
  EXPECT_EQ(ScreenText(12, 4, 1), "\x11");  // position 28
}

TEST(KeyFrameGrid, LimitNoticeWaitsForAWholeKey) {
  // The Insert key that closes the notice is not read again as its scan code,
  // an R that would toggle the marker's position.
  FreshRun({"key T", "key Esc", "key Ins", "key Esc"});
  config::TogglePosition(config::gConfig, 0);
  config::TogglePosition(config::gConfig, 130);  // with 40: notes over 131 positions
  EXPECT_THROW(config::RunKeyFrameGrid(), platform::ScriptUsedUp);
  EXPECT_EQ(ScreenAttr(0, 22), 138);
  EXPECT_TRUE(config::PositionUsed(config::gConfig, 40));
}

struct GridNoticeCase {
  const char* what;
  std::vector<int> used;
  int row;
  std::string text;
};

class GridNoticeTest : public ::testing::TestWithParam<GridNoticeCase> {};

// Esc with a key map that does not fit a column: the rule that is broken
// blinks on its row, in its own words, until a key.
TEST_P(GridNoticeTest, EscShowsTheRuleThatIsBroken) {
  FreshRun({"key Esc"});
  for (int p : GetParam().used) config::TogglePosition(config::gConfig, p);
  EXPECT_THROW(config::RunKeyFrameGrid(), platform::ScriptUsedUp);
  const std::string& text = GetParam().text;
  EXPECT_EQ(ScreenText(0, GetParam().row, static_cast<int>(text.size())), text);
  EXPECT_EQ(ScreenAttr(0, GetParam().row), 138);
  const int other = GetParam().row == 21 ? 22 : 21;
  EXPECT_EQ(ScreenAttr(0, other), 10);
}

std::vector<int> Positions(int from, int to) {
  std::vector<int> positions;
  for (int p = from; p <= to; ++p) positions.push_back(p);
  return positions;
}

INSTANTIATE_TEST_SUITE_P(
    KeyMaps, GridNoticeTest,
    ::testing::Values(
        GridNoticeCase{"NothingMarked",
                       {},
                       22,
                       "At least one note must be used.                              "},
        GridNoticeCase{"OnlyControls", {150, 151}, 22, "At least one note must be used."},
        GridNoticeCase{"TooManyKeys", Positions(0, 120), 21, "Num of used keys not to exceed 120."},
        GridNoticeCase{"RangeTooWide",
                       {0, 120, 144},
                       22,
                       "Used Note range Top to Bot + Used Controls not to exceed 120."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ShadowStaves, OnlyZeroToThreeAnswer) {
  FreshRun({"key 4", "key a", "key Alt+B", "key Down", "key 3", "key x"});
  config::AskShadowStaves();
  EXPECT_EQ(config::gConfig.ShadowStaves, '3');
  EXPECT_EQ(screen::ReadKey(), 'x');
  EXPECT_EQ(ScreenText(10, 10, 45), "DO YOU WANT SHADOW STAVES TO APPEAR  0,1 or 2");
}

struct BookCase {
  const char* key;
  bool yes;
};

class BookTemplatesTest : public ::testing::TestWithParam<BookCase> {};

TEST_P(BookTemplatesTest, OnlyYAsksForThePrinter) {
  FreshRun({std::string("key ") + GetParam().key, "key z"});
  EXPECT_EQ(config::AskBookTemplates(), GetParam().yes);
  EXPECT_EQ(screen::ReadKey(), 'z');  // one whole key was taken
}

INSTANTIATE_TEST_SUITE_P(Keys, BookTemplatesTest,
                         ::testing::Values(BookCase{"Y", true}, BookCase{"y", true},
                                           BookCase{"N", false}, BookCase{"Enter", false},
                                           BookCase{"Down", false}),
                         [](const auto& info) {
                           return std::string(info.param.key) + "_" + std::to_string(info.index);
                         });

TEST(PrinterSetUp, FieldsInOrderWithTheirBounds) {
  FreshRun(Join({
      {"type @G", "key Enter"},                           // initialisation
      {"type 6001", "key Enter", "type 1", "key Enter"},  // width factor
      {"type 4", "key Enter", "type 121", "key Enter"},   // keyplate holes
      {"type 120", "key Enter"},
      {"type 3.", "key Esc"},                                     // vertical spacing
      {"key Enter"},                                              // horizontal spacing
      {"key q", "key Enter", "key r"},                            // A or R
      {"type 251", "key Enter", "type 0", "key Enter"},           // left margin
      {"type 250", "key Enter"},                                  // right margin
      {"type 2", "key Enter", "type 1", "key Enter", "key Esc"},  // key positions
  }));
  config::TogglePosition(config::gConfig, 40);
  config::TogglePosition(config::gConfig, 144);
  config::RunPrinterSetUp();
  const config::OrganConfig& c = config::gConfig;
  EXPECT_EQ(c.PrinterInitSeq, "@G");
  EXPECT_EQ(c.HoleWidthFactor, 1);
  EXPECT_EQ(c.KeyplateHoles, 120);
  EXPECT_EQ(c.VerticalSpacingSeq, "3.");
  EXPECT_EQ(c.HorizontalSpacingSeq, "X,");
  EXPECT_EQ(c.HorizontalSpacingMode, 'R');
  EXPECT_EQ(c.LeftMarginMark, 0);
  EXPECT_EQ(c.RightMarginMark, 250);
  EXPECT_EQ(c.KeyPositions[0], 2);
  EXPECT_EQ(c.KeyPositions[1], 1);
  EXPECT_EQ(c.RollSpacingFactor, 20);  // not asked
  using Tone = std::pair<int, long long>;
  EXPECT_EQ(Tones(),
            (std::vector<Tone>{{500, 700}, {500, 700}, {500, 700}, {500, 700}, {500, 1000}}));
}

TEST(KeyPositionList, BoundsAreTheUsedKeysAndRRedoes) {
  // Two used keys: 3 and the 0 held are refused for the first entry.
  FreshRun(Join({{"type 3", "key Enter", "key Enter", "type 2", "key Enter"},
                 {"type 2", "key Enter"},
                 {"key x", "key r"},  // the list again, from its first entry
                 {"key Enter", "key Enter", "key Esc"}}));
  config::TogglePosition(config::gConfig, 40);
  config::TogglePosition(config::gConfig, 144);
  config::MakeKeyPositionList();
  EXPECT_EQ(config::gConfig.KeyPositions[0], 2);
  EXPECT_EQ(config::gConfig.KeyPositions[1], 2);
  EXPECT_EQ(config::gConfig.KeyPositions[2], 0);  // not an entry of this organ
  using Tone = std::pair<int, long long>;
  EXPECT_EQ(Tones(), (std::vector<Tone>{{500, 700}, {500, 700}, {500, 1000}, {500, 1000}}));
  EXPECT_EQ(ScreenText(58, 0, 18), "     3     1     1");
}

TEST(KeyPositionList, NoUsedKeyGoesStraightToTheQuestion) {
  FreshRun({"key Esc"});
  config::MakeKeyPositionList();
  EXPECT_EQ(ScreenText(0, 0, 7), "       ");
  EXPECT_EQ(ScreenText(20, 23, 33), "Press Esc if OK. Press R to Re-Do");
}

}  // namespace
