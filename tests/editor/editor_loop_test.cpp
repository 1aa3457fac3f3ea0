// SPDX-License-Identifier: GPL-2.0-or-later
// The editor loop driven by scripted mouse and keys: clicks acting on
// release, the cursor under the pointer, the top strip, bar navigation, the
// commands on other bars and tidying.
#include "editor/editor_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/editor_fixture.h"
#include "editor/top_strip.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

using editortest::EditorTest;

class EditorLoopTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    editor::gEditor.EntryMode = editor::kModeNatural;
  }
};

// The A on step 2 of the small organ is column position 3.
constexpr int kStep = 2;
constexpr int kPosition = 3;
constexpr int kColumn = 5;

struct ClickCase {
  const char* name;
  bool before;
  std::vector<std::string> buttons;  // script lines after the pointer is on the cell
  bool after;
};

class ClickTest : public EditorLoopTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ActsOnReleaseWithEveryButtonOfThePress) {
  const ClickCase& cc = GetParam();
  if (cc.before) SetStoredBit(1, kColumn, kPosition);
  std::vector<std::string> script = {Move(kColumn, kStep)};
  script.insert(script.end(), cc.buttons.begin(), cc.buttons.end());
  RunEditor(script);
  EXPECT_EQ(StoredBit(1, kColumn, kPosition), cc.after);
  EXPECT_EQ(StoredPositions(1, kColumn - 1), std::vector<int>{});
  EXPECT_EQ(StoredPositions(1, kColumn + 1), std::vector<int>{});
  // The cursor's saved pixels went back before the click was drawn: the
  // picture is that of a fresh drawing of the bar.
  const std::vector<uint8_t> shown = Picture();
  EXPECT_EQ(shown, FreshDrawing());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ClickTest,
    ::testing::Values(ClickCase{"LeftSets", false, {"press left", "release left"}, true},
                      ClickCase{"LeftKeepsSet", true, {"press left", "release left"}, true},
                      ClickCase{"RightClears", true, {"press right", "release right"}, false},
                      ClickCase{"LeftThenRightToggles",
                                false,
                                {"press left", "press right", "release left+right"},
                                true},
                      ClickCase{"BothReleasedOneByOneToggle",
                                true,
                                {"press left", "press right", "release left", "release right"},
                                false},
                      ClickCase{"RightThenLeftToggles",
                                false,
                                {"press right", "press left", "release right", "release left"},
                                true},
                      ClickCase{"MiddleToggles", true, {"press middle", "release middle"}, false},
                      ClickCase{"LeftAndMiddleDoNothing",
                                true,
                                {"press left+middle", "release left+middle"},
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorLoopTest, ClickActsWhereTheButtonsAreReleased) {
  RunEditor({Move(kColumn, kStep), "press left", Move(kColumn + 2, kStep + 1), "release left"});
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{});
  EXPECT_EQ(StoredPositions(1, kColumn + 2), std::vector<int>{5});  // the G on step 3
}

TEST_F(EditorLoopTest, CursorFollowsThePointerOverTheGrid) {
  StartScreen({Move(kColumn, kStep)});
  const std::vector<uint8_t> grid = FreshDrawing();
  // With the script used up, the loop is left while the cursor is shown.
  EXPECT_THROW(editor::EditTune(), platform::ScriptUsedUp);
  std::vector<uint8_t> expected = grid;
  const int x = 36 + 12 * kColumn, y = 24 + 10 * (kStep - 1);
  const platform::Image& cursor = editor::gGlyphs.Cursor;
  for (int dy = 0; dy < cursor.height; ++dy)
    for (int dx = 0; dx < cursor.width; ++dx)
      expected[(y + dy) * platform::kWidth + x + dx] |= cursor.pixels[dy * cursor.width + dx];
  EXPECT_EQ(Picture(), expected);
  EXPECT_LT(platform::Mouse().shown, 0);  // the cursor stands in for the pointer
  EXPECT_EQ(editor::gPointer.X, x);
  EXPECT_EQ(editor::gPointer.Y, y);
  EXPECT_EQ(editor::gPointer.Step, kStep);
}

TEST_F(EditorLoopTest, OverTheTopStripThePointerShows) {
  StartScreen({Move(kColumn, kStep), "move 300 5"});
  const std::vector<uint8_t> grid = FreshDrawing();
  EXPECT_THROW(editor::EditTune(), platform::ScriptUsedUp);
  EXPECT_EQ(Picture(), grid);
  EXPECT_EQ(platform::Mouse().shown, 0);
  EXPECT_EQ(editor::gPointer.Step, -1);
}

TEST_F(EditorLoopTest, LongNoteStopsAtTheEndOfTheBar) {
  // The first "6" gives note length 5: six columns a click.
  RunEditor({"click 100 5 left", Click(45, kStep), Click(30, kStep)});
  EXPECT_EQ(editor::gEditor.NoteLength, 5);
  for (int c = 0; c < 48; ++c) {
    const bool set = c >= 45 || (c >= 30 && c <= 35);
    EXPECT_EQ(StoredBit(1, c, kPosition), set) << "column " << c;
  }
}

TEST_F(EditorLoopTest, RightClickClearsOverTheNoteLength) {
  for (int c = 40; c < 48; ++c) SetStoredBit(1, c, kPosition);
  RunEditor({"click 48 5 left", Click(43, kStep, "right")});  // "3": two extra columns
  std::vector<bool> bits;
  for (int c = 40; c < 48; ++c) bits.push_back(StoredBit(1, c, kPosition));
  EXPECT_EQ(bits, (std::vector<bool>{true, true, true, false, false, false, true, true}));
}

struct StripCase {
  int x;
  int noteLength;
  uint8_t mode;
};

class StripTest : public EditorLoopTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripTest, DigitsAndModeLetters) {
  editor::gEditor.NoteLength = 3;
  RunEditor({"click " + std::to_string(GetParam().x) + " 5 left"});
  EXPECT_EQ(editor::gEditor.NoteLength, GetParam().noteLength);
  EXPECT_EQ(editor::gEditor.EntryMode, GetParam().mode);
  EXPECT_EQ(platform::Video().border, editor::ModeBorderColour(GetParam().mode));
  EXPECT_EQ(tune::gCurrentBar, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, StripTest,
    ::testing::Values(StripCase{36, 1, editor::kModeNatural},  // "2" at text column 4
                      StripCase{48, 2, editor::kModeNatural},  // "3"
                      StripCase{96, 5, editor::kModeNatural},
                      StripCase{111, 5, editor::kModeNatural},
                      StripCase{256, 15, editor::kModeNatural},  // the last "6"
                      StripCase{260, 15, editor::kModeNatural},
                      StripCase{261, 3, editor::kModeNatural},  // past the digits
                      StripCase{417, 3, editor::kModeNatural}, StripCase{424, 3, editor::kModeKey},
                      StripCase{440, 3, editor::kModeSharp},
                      StripCase{456, 3, editor::kModeNatural}, StripCase{475, 3, editor::kModeFlat},
                      StripCase{476, 3, editor::kModeNatural},
                      StripCase{500, 3, editor::kModeNatural}),
    testsupport::CaseName());

struct ModeKeyCase {
  const char* key;
  uint8_t mode;
  uint8_t border;
};

class ModeKeyTest : public EditorLoopTest, public ::testing::WithParamInterface<ModeKeyCase> {};

TEST_P(ModeKeyTest, ModeKeysAndTheBorder) {
  RunEditor({std::string("key ") + GetParam().key});
  EXPECT_EQ(editor::gEditor.EntryMode, GetParam().mode);
  EXPECT_EQ(platform::Video().border, GetParam().border);
}

INSTANTIATE_TEST_SUITE_P(Keys, ModeKeyTest,
                         ::testing::Values(ModeKeyCase{"k", editor::kModeKey, 2},
                                           ModeKeyCase{"S", editor::kModeSharp, 5},
                                           ModeKeyCase{"n", editor::kModeNatural, 7},
                                           ModeKeyCase{"f", editor::kModeFlat, 3}),
                         testsupport::CaseName());

TEST_F(EditorLoopTest, TheBorderShowsTheModeKeptFromTheTuneBefore) {
  editor::gEditor.EntryMode = editor::kModeFlat;
  RunEditor({});
  EXPECT_EQ(platform::Video().border, 3);
}

struct BarCase {
  const char* name;
  int from;
  std::string event;  // a click on the navigation or an arrow key
  int to;
};

class GoToBarTest : public EditorLoopTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(GoToBarTest, Navigation) {
  for (int bar = 1; bar <= 12; ++bar) SetStoredBit(bar, 0, bar % 10);  // bars 1 to 12 hold notes
  tune::gCurrentBar = static_cast<int16_t>(GetParam().from);
  RunEditor({GetParam().event});
  const int to = GetParam().to;
  EXPECT_EQ(tune::gCurrentBar, to);
  std::string bar = std::to_string(to);
  EXPECT_EQ(ScreenText(62, 0, 6), "Bar" + std::string(3 - bar.size(), ' ') + bar);
  if (to <= 12) {
    EXPECT_EQ(StoredPositions(to, 0), std::vector<int>{to % 10});
  }
  // Every move, even one that stays, sets mode K.
  EXPECT_EQ(editor::gEditor.EntryMode, editor::kModeKey);
  EXPECT_EQ(platform::Video().border, 2);
  EXPECT_EQ(Picture(), FreshDrawing());
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, GoToBarTest,
    ::testing::Values(BarCase{"OneFromForty", 40, "click 290 5 left", 1},
                      BarCase{"BackOnBarOneStays", 1, "click 300 5 left", 1},
                      BarCase{"BackFromForty", 40, "click 300 5 left", 19},
                      BarCase{"FarthestBack", 40, "click 295 5 left", 14},
                      BarCase{"AtPanMarkStays", 40, "click 321 5 left", 40},
                      BarCase{"ForwardFromTheBackMarks", 40, "click 325 5 left", 44},
                      BarCase{"LastBarStays", 320, "click 324 5 left", 320},
                      BarCase{"PanDoesNothing", 40, "click 340 5 left", 40},
                      BarCase{"NearestForward", 40, "click 350 5 left", 45},
                      BarCase{"FarthestForward", 40, "click 381 5 left", 76},
                      BarCase{"ForwardStopsAtTheLastBar", 300, "click 381 5 left", 320},
                      BarCase{"LastUsedBarFromBarOne", 1, "click 386 5 left", 12},
                      BarCase{"LastUsedBarFromBar200", 200, "click 390 5 left", 12},
                      BarCase{"PastTheMDoesNothing", 40, "click 391 5 left", 40},
                      BarCase{"LeftArrow", 5, "key Left", 4},
                      BarCase{"LeftArrowOnBarOne", 1, "key Left", 1},
                      BarCase{"RightArrow", 5, "key Right", 6},
                      BarCase{"RightArrowOnTheLastBar", 320, "key Right", 320}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorLoopTest, LastUsedBarOfAnEmptyTuneIsBarOne) {
  tune::gCurrentBar = 9;
  RunEditor({"click 386 5 left"});
  EXPECT_EQ(tune::gCurrentBar, 1);
}

TEST_F(EditorLoopTest, EditsAreKeptAcrossBarChanges) {
  tune::gCurrentBar = 5;
  RunEditor({Click(1, kStep), "key Right", "key n", Click(2, kStep), "key Left", "key n",
             Click(3, kStep), "click 350 5 left"});
  EXPECT_EQ(tune::gCurrentBar, 10);
  EXPECT_EQ(StoredPositions(5, 1), std::vector<int>{kPosition});
  EXPECT_EQ(StoredPositions(5, 3), std::vector<int>{kPosition});
  EXPECT_EQ(StoredPositions(6, 2), std::vector<int>{kPosition});
}

// Commands on other bars see the edited bar, and the edit survives them. The
// answers work whether the command asks its questions or not: a wrong answer
// is refused and a key dismisses the message; unasked, they are keys the
// editor ignores.
class OtherBarsTest : public EditorLoopTest,
                      public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(OtherBarsTest, EditSurvivesTheCommand) {
  std::vector<std::string> script = {Click(kColumn, kStep)};
  script.insert(script.end(), GetParam().begin(), GetParam().end());
  RunEditor(script);
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{kPosition});
  EXPECT_EQ(Picture(), FreshDrawing());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OtherBarsTest,
    ::testing::Values(std::vector<std::string>{"key c", "key Enter", "key Enter", "key Enter",
                                               "key x"},
                      std::vector<std::string>{"key m", "key Enter", "key x"},
                      std::vector<std::string>{"key r", "key Enter", "key Enter", "key x"},
                      std::vector<std::string>{"key 0", "key Enter", "key Enter", "key x"}),
    testsupport::CaseName());

// The print of a template (printing/) redraws the editing screen with the
// redraw the editor hands it: the dialog is gone, the next bar is drawn, and
// the message row below tells where the template went.
TEST_F(EditorLoopTest, TemplatePrintReturnsWithTheEditingScreenRedrawn) {
  testsupport::TempFolder folder;
  config::SetPrinterDefaults(config::gConfig);
  tune::gTuneName = "TUNE";
  SetStoredBit(1, kColumn, kPosition);
  StartScreen({"key Alt+L", "type 20", "key Enter", "type 1", "key Enter"});
  platform::SetWorkingFolder(folder.work.string());
  // A key waiting would stop the print: the script ends with the answers.
  EXPECT_THROW(editor::EditTune(), platform::ScriptUsedUp);
  platform::SetWorkingFolder(".");
  EXPECT_EQ(tune::gCurrentBar, 2);
  EXPECT_NE(ScreenText(0, 29, 20).find("Template in"), std::string::npos);
  // The dialog's rows hold no text of it, and the top strip tells bar 2.
  for (int row = 13; row <= 19; ++row) EXPECT_EQ(ScreenText(7, row, 46), std::string(46, ' '));
  EXPECT_NE(ScreenText(0, 0, 80).find("Bar  2"), std::string::npos);
}

TEST_F(EditorLoopTest, DocumentOnTheTextScreenThenTheBarAgain) {
  testsupport::TempFolder folder;
  folder.Write("TUNEWERK.doc", "How to edit a tune\r\n");
  SetStoredBit(1, kColumn, kPosition);
  // The viewer passes over the x and ends on the first Esc; the second ends
  // the editor, and nothing of the script is left.
  StartScreen({"key d", "key x", "key Esc", "key Esc"});
  platform::SetWorkingFolder(folder.work.string());
  editor::EditTune();
  platform::SetWorkingFolder(".");
  EXPECT_THROW(platform::ReadKey(), platform::ScriptUsedUp);
  EXPECT_EQ(platform::Video().mode, platform::kGraphicsMode);
  EXPECT_EQ(Picture(), FreshDrawing());
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{kPosition});
}

TEST_F(EditorLoopTest, AKeyWhileAButtonIsHeldIsTakenAndTheClickDropped) {
  RunEditor({Move(kColumn, kStep), "press left", "key s", "release left", Click(kColumn + 1, 1)});
  EXPECT_EQ(editor::gEditor.EntryMode, editor::kModeSharp);
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{});
  EXPECT_EQ(StoredPositions(1, kColumn + 1), std::vector<int>{});  // S has no B sharp
}

TEST_F(EditorLoopTest, AnExtendedKeyWithScanCode27DoesNotEndTheEditor) {
  StartScreen({Click(kColumn, kStep), "key Esc"});
  platform::PushKey(0);
  platform::PushKey(27);
  editor::EditTune();
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{kPosition});
}

struct TidyCase {
  const char* name;
  int thirdFrom, thirdTo;  // the columns of the third note; the other two are 10 to 20
  int expectedFrom, expectedTo;
};

class TidyTest : public EditorLoopTest, public ::testing::WithParamInterface<TidyCase> {};

TEST_P(TidyTest, ThreeNoteChord) {
  const TidyCase& tc = GetParam();
  for (int c = 10; c <= 20; ++c) {
    SetStoredBit(1, c, 1);
    SetStoredBit(1, c, 5);
  }
  for (int c = tc.thirdFrom; c <= tc.thirdTo; ++c) SetStoredBit(1, c, 8);
  RunEditor({"key Alt+T"});
  for (int c = 0; c < 48; ++c) {
    const bool inChord = c >= 10 && c <= 20;
    EXPECT_EQ(StoredBit(1, c, 1), inChord) << "column " << c;
    EXPECT_EQ(StoredBit(1, c, 8), c >= tc.expectedFrom && c <= tc.expectedTo) << "column " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Chords, TidyTest,
                         ::testing::Values(TidyCase{"StartsLate", 11, 20, 10, 20},
                                           TidyCase{"StopsEarly", 10, 19, 10, 20},
                                           TidyCase{"InStep", 10, 20, 10, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorLoopTest, ColumnNumbersShowThePlaceInTheOctave) {
  StartScreen({"key x"});
  editor::DrawEditingScreen();
  for (int p : {3, 15, 37}) tune::gWorkBar[5][p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  editor::ShowColumnNumbers(36 + 12 * 5);
  const int textColumn = 60 / 8 + 4;
  EXPECT_EQ(ScreenText(textColumn, 2 + 3, 2), " 3");  // positions 3 and 15
  EXPECT_EQ(ScreenAttr(textColumn, 5), 12);
  EXPECT_EQ(ScreenText(textColumn, 2 + 1, 2), " 1");  // position 37, control 1
  EXPECT_EQ(ScreenText(textColumn, 2, 2), "  ");
  EXPECT_FALSE(platform::KeyWaiting());
}

}  // namespace
