// SPDX-License-Identifier: GPL-2.0-or-later
// Note entry through the editor: which note a click on a staff step means by
// the entry mode and key, the control rows, the beep for positions the organ
// lacks, and the chord keys.
#include "editor/note_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"

namespace {

using editortest::EditorTest;

constexpr int kColumn = 7;

struct EntryCase {
  const char* name;
  const char* modeKey;
  uint8_t keyIndex;
  int step;
  std::vector<int> positions;  // set in the column afterwards
  int tones;                   // 500 Hz beeps of 200 ms
};

class EntryTest : public EditorTest, public ::testing::WithParamInterface<EntryCase> {};

// The small organ: step 0 C (position 0), 1 B (1), 2 A (3), 7 C (12); the
// C# at position 11 is missing; step 22 is the gap, 23 to 26 the controls.
TEST_P(EntryTest, LeftClickOnAStep) {
  const EntryCase& ec = GetParam();
  tune::gTuneHeader.KeyIndex = ec.keyIndex;
  RunEditor({std::string("key ") + ec.modeKey, Click(kColumn, ec.step)});
  EXPECT_EQ(StoredPositions(1, kColumn), ec.positions);
  ASSERT_EQ(Tones(), ec.tones);
  for (const platform::Tone& tone : platform::TonesSinceDump()) {
    EXPECT_EQ(tone.hz, 500);
    EXPECT_EQ(tone.ms, 200);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EntryTest,
    ::testing::Values(EntryCase{"NaturalB", "n", 0, 1, {1}, 0},
                      EntryCase{"SharpOnBIsSilent", "s", 0, 1, {}, 0},
                      EntryCase{"FlatOnB", "f", 0, 1, {2}, 0},
                      EntryCase{"FlatOnCIsSilent", "f", 0, 7, {}, 0},
                      EntryCase{"SharpAboveTheTopNoteIsSilent", "s", 0, 0, {}, 0},
                      EntryCase{"SharpOfA", "s", 0, 2, {2}, 0},
                      EntryCase{"KeyOfCGivesTheNatural", "k", 0, 1, {1}, 0},
                      EntryCase{"KeyOfFGivesBFlat", "k", 1, 1, {2}, 0},
                      EntryCase{"KeyOfDGivesCSharpOfTheTop", "k", 8, 0, {}, 0},  // above the span
                      EntryCase{"KeyOfAGivesCSharp", "k", 6, 14, {23}, 0},
                      EntryCase{"MissingCSharpBeeps", "s", 0, 7, {}, 1},
                      EntryCase{"KeyOfAOnTheMissingCSharpBeeps", "k", 6, 7, {}, 1},
                      EntryCase{"GapRowDoesNothing", "n", 0, 22, {}, 0},
                      EntryCase{"FirstControl", "n", 0, 23, {37}, 0},
                      EntryCase{"LastControl", "k", 0, 26, {40}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Notes 0 to 71 and 40 controls: P = 43, K = 40, h = 5, so the pointer
// reaches two rows below the last control.
TEST_F(EditorTest, RowsBelowTheLastControlBeep) {
  std::vector<int> used;
  for (int p = 0; p <= 71; ++p) used.push_back(p);
  for (int p = 144; p < 184; ++p) used.push_back(p);
  UseOrgan(used);
  ASSERT_EQ(H(), 5);
  const int last = 43 + 40;
  RunEditor({Click(kColumn, last), Click(kColumn, last + 1), Click(kColumn, last + 2),
             "move 100 479", "press left", "release left"});
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{72 + 40 - 1});
  EXPECT_EQ(Tones(), 3);  // the two rows, and the lowest the pointer reaches again
}

struct ChordCase {
  const char* name;
  const char* key;
  int step;
  std::vector<int> positions;
  int tones;
};

class ChordTest : public EditorTest, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(ChordTest, ChordUnderThePointer) {
  const ChordCase& cc = GetParam();
  editor::gEditor.EntryMode = editor::kModeNatural;
  editor::gEditor.NoteLength = 1;
  RunEditor({Move(kColumn, cc.step), std::string("key ") + cc.key});
  EXPECT_EQ(StoredPositions(1, kColumn), cc.positions);
  EXPECT_EQ(StoredPositions(1, kColumn + 1), cc.positions);  // over the note length
  EXPECT_EQ(StoredPositions(1, kColumn + 2), std::vector<int>{});
  EXPECT_EQ(Tones(), cc.tones);
  EXPECT_EQ(Picture(), FreshDrawing());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChordTest,
    ::testing::Values(ChordCase{"F1RootAlone", "F1", 6, {10}, 0},
                      ChordCase{"F6AddsAMinorThirdBelow", "F6", 6, {10, 13}, 0},
                      ChordCase{"F9OctaveAboveTheTopIsIgnored", "F9", 3, {5}, 0},
                      ChordCase{"F9AddsTheOctaveAbove", "F9", 9, {3, 15}, 0},
                      ChordCase{"F2RootNearTheTopOfTheOctave", "F2", 1, {1, 4, 9}, 0},     // r = 1
                      ChordCase{"F2RootNearTheBottomOfTheOctave", "F2", 5, {1, 4, 8}, 0},  // r = 8
                      ChordCase{"F2RootInTheMiddleOfTheOctave", "F2", 4, {0, 3, 7}, 0},    // r = 7
                      ChordCase{"F6OntoTheMissingCSharpBeeps", "F6", 5, {8}, 1},
                      ChordCase{"F4FourNotes", "F4", 7, {12, 14, 17, 20}, 0},  // r = 0
                      ChordCase{"NotesPastTheLowestAreLeftOut", "F2", 21, {36}, 0},
                      ChordCase{"GapRowDoesNothing", "F6", 22, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ChordOnAMissingRootBeepsForItAndStillAddsTheOthers) {
  editor::gEditor.EntryMode = editor::kModeSharp;  // step 7 in S is the missing C#
  RunEditor({Move(kColumn, 7), "key F7"});
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{16});  // 11 + 5
  EXPECT_EQ(Tones(), 1);  // the root alone: the offsets 0 name no other note
}

// A chord key on a note the organ lacks beeps once for it, and once for each
// other chord note the organ lacks.
struct MissingRootCase {
  const char* name;
  const char* key;
  std::vector<int> positions;
  int tones;
};

class MissingRootTest : public EditorTest, public ::testing::WithParamInterface<MissingRootCase> {};

TEST_P(MissingRootTest, BeepsOnceForTheRoot) {
  const MissingRootCase& mc = GetParam();
  editor::gEditor.EntryMode = editor::kModeSharp;  // step 7 in S is the missing C#
  RunEditor({Move(kColumn, 7), std::string("key ") + mc.key});
  EXPECT_EQ(StoredPositions(1, kColumn), mc.positions);
  EXPECT_EQ(Tones(), mc.tones);
}

INSTANTIATE_TEST_SUITE_P(Keys, MissingRootTest,
                         ::testing::Values(MissingRootCase{"F1", "F1", {}, 1},
                                           MissingRootCase{"F7", "F7", {16}, 1},
                                           MissingRootCase{"F9", "F9", {}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chord keys act on rows down to note span - 7 (here 65); the controls
// of the organ with 40 of them lie on rows 44 to 83.
TEST_F(EditorTest, ChordKeysDoNothingOnTheLowestRows) {
  std::vector<int> used;
  for (int p = 0; p <= 71; ++p) used.push_back(p);
  for (int p = 144; p < 184; ++p) used.push_back(p);
  UseOrgan(used);
  RunEditor({Move(kColumn, 66), "key F1", Move(kColumn + 1, 65), "key F1"});
  EXPECT_EQ(StoredPositions(1, kColumn), std::vector<int>{});
  EXPECT_EQ(StoredPositions(1, kColumn + 1), std::vector<int>{72 + 65 - 43 - 1});
}

}  // namespace
