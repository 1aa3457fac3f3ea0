// SPDX-License-Identifier: GPL-2.0-or-later
// The column layout, port byte count, staff values and notation tables derived
// from organs' key maps.
#include "config/derived.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "config/note_tables.h"
#include "config/organ_config.h"
#include "support/test_names.h"
#include "tune/work_bar.h"

namespace {

using KeyMap = std::array<uint8_t, 24>;
using config::DerivedConfig;

KeyMap MapOf(const std::vector<int>& positions) {
  KeyMap map{};
  for (int p : positions) map[p / 8] |= static_cast<uint8_t>(1u << (p % 8));
  return map;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> positions;
  for (int p = first; p <= last; ++p) positions.push_back(p);
  return positions;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

DerivedConfig Derive(const KeyMap& map) {
  DerivedConfig d;
  config::CountConfiguration(map, d);
  config::DeriveTables(d);
  return d;
}

class DerivedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ResetConfig();
    config::ResetDerived();
    tune::ClearWorkBar();
  }
  void TearDown() override { SetUp(); }
};

// 12 notes over 72 note rows (12, 18, ..., 72 and 83), as many rows as the 48
// controls leave.
const std::vector<int> kSpreadNotes = {12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 83};
const std::vector<int> kAllControls = Range(144, 191);
const std::vector<int> kDemoOrgan = Join(Range(5, 41), Range(144, 147));

struct LayoutCase {
  std::string name;
  std::vector<int> positions;
  int top, bottom, usedNotes, usedControls;
  int range;  // top to bottom used note, as the key map has it
  int noteSpan, columnBytes, portBytes, staffSteps;
  int firstControlByte, firstControlMask;
  std::vector<uint8_t> mask;  // leading bytes; the rest must be 0
};

class LayoutTest : public DerivedTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, CountsAndLaysOutTheColumn) {
  const LayoutCase& c = GetParam();
  // Start from another organ's values: counting must replace all of them.
  DerivedConfig d = Derive(MapOf(Range(0, 191)));
  config::CountConfiguration(MapOf(c.positions), d);
  EXPECT_EQ(d.TopUsedNote, c.top);
  EXPECT_EQ(d.BottomUsedNote, c.bottom);
  EXPECT_EQ(d.UsedNotes, c.usedNotes);
  EXPECT_EQ(d.UsedControls, c.usedControls);
  EXPECT_EQ(d.ColumnBytes, c.columnBytes);
  EXPECT_EQ(d.PortByteCount, c.portBytes);
  EXPECT_EQ(d.FirstControlByte, c.firstControlByte);
  EXPECT_EQ(d.FirstControlMask, c.firstControlMask);
  std::vector<uint8_t> mask = c.mask;
  mask.resize(config::kColumnBytes, 0);
  EXPECT_EQ(std::vector<uint8_t>(d.UsedPositionMask.begin(), d.UsedPositionMask.end()), mask);
  EXPECT_EQ(config::NoteSpanOf(d), c.range);

  config::DeriveTables(d);
  EXPECT_EQ(d.NoteSpan, c.noteSpan);
  EXPECT_EQ(d.StaffStepCount, c.staffSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Organs, LayoutTest,
    ::testing::Values(
        // Position 2 (D#) takes a bit although the organ lacks it.
        LayoutCase{"ThreeNotesOneControl", {0, 1, 3, 144}, 0, 3, 3, 1, 4, 4, 1, 1, 3, 0, 16, {27}},
        LayoutCase{"TwelveNotesOver72RowsAllControls",
                   Join(kSpreadNotes, kAllControls),
                   12,
                   83,
                   12,
                   48,
                   72,
                   72,
                   15,
                   8,
                   43,
                   9,
                   1,
                   {0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                    0xFF, 0xFF}},
        LayoutCase{"DemoOrgan",
                   kDemoOrgan,
                   5,
                   41,
                   37,
                   4,
                   37,
                   37,
                   6,
                   6,
                   22,
                   4,
                   32,
                   {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        // Control 1 is position 30 (byte 3, bit 6), control 10 position 39.
        LayoutCase{"ThirtyRowsTenControls",
                   Join({0, 29}, Range(144, 153)),
                   0,
                   29,
                   2,
                   10,
                   30,
                   30,
                   5,
                   2,
                   18,
                   3,
                   64,
                   {0x01, 0x00, 0x00, 0xE0, 0xFF}},
        LayoutCase{
            "NotesOnly", Range(0, 19), 0, 19, 20, 0, 20, 20, 3, 3, 13, 255, 0, {0xFF, 0xFF, 0x0F}},
        LayoutCase{"TwoNotesFarApart",
                   {30, 100},
                   30,
                   100,
                   2,
                   0,
                   71,
                   71,
                   9,
                   1,
                   42,
                   255,
                   0,
                   {0x01, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        // Without a note the controls start at column position 0.
        LayoutCase{"ControlsOnly", {150, 160, 170}, -1, 0, 0, 3, 0, 0, 1, 1, 0, 0, 1, {0x07}},
        LayoutCase{
            "NineControlsOnly", Range(144, 152), -1, 0, 0, 9, 0, 0, 2, 2, 0, 0, 1, {0xFF, 0x01}},
        LayoutCase{"NothingUsed", {}, -1, 0, 0, 0, 0, 0, 1, 0, 0, 255, 0, {}},
        // Beyond 120 column positions: the note at 120 and the control have no
        // place in the column.
        LayoutCase{"RangeOfOneHundredTwentyOne",
                   {0, 120, 144},
                   0,
                   120,
                   2,
                   1,
                   121,
                   120,
                   15,
                   1,
                   71,
                   255,
                   0,
                   {0x01}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(DerivedTest, EveryKeyFramePositionFromAFileStaysWithinTheTables) {
  KeyMap map;
  map.fill(0xFF);
  DerivedConfig d = Derive(map);
  EXPECT_EQ(d.UsedNotes, 144);
  EXPECT_EQ(d.UsedControls, 48);
  EXPECT_EQ(config::NoteSpanOf(d), 144);
  EXPECT_EQ(d.NoteSpan, 120);
  EXPECT_EQ(d.ColumnBytes, 15);
  EXPECT_EQ(d.PortByteCount, 15);
  EXPECT_EQ(d.FirstControlByte, config::kNoControl);
  for (uint8_t byte : d.UsedPositionMask) EXPECT_EQ(byte, 0xFF);
  EXPECT_LE(d.StaffStepCount, config::kStaffSteps);
  EXPECT_EQ(d.StepHeight, 5);  // P 71 + 48 controls
  for (int i = 0; i < config::kColumnPositions; ++i) {
    EXPECT_GE(d.SharpNotation[i].Glyph, 1);
    EXPECT_LE(d.SharpNotation[i].Glyph, 3);
    EXPECT_LT(d.SharpNotation[i].Step, d.StaffStepCount) << i;
    EXPECT_LT(d.FlatNotation[i].Step, d.StaffStepCount) << i;
  }
}

TEST_F(DerivedTest, CountsThatNoKeyMapGivesCannotLeadPastATable) {
  DerivedConfig d;
  d.TopUsedNote = 500;
  d.BottomUsedNote = 3;
  d.UsedControls = 255;
  config::DeriveTables(d);
  EXPECT_EQ(d.NoteSpan, 0);
  EXPECT_EQ(d.StaffStepCount, 0);
  EXPECT_EQ(d.StepHeight, 7);  // 0 + 255 rows: left as it was
  // Only the 48 controls an organ can have get rows.
  EXPECT_EQ(d.SharpNotation[47].Step, 48);
  EXPECT_EQ(d.SharpNotation[48].Glyph, 0);
}

TEST_F(DerivedTest, ControlRowsFollowTheStaffAfterOneEmptyStep) {
  DerivedConfig d = Derive(MapOf({0, 1, 3, 144}));
  const std::vector<int> sharpSteps = {0, 1, 2, 2, 4};  // step 3 stays empty
  const std::vector<int> flatSteps = {0, 1, 1, 2, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d.SharpNotation[i].Step, sharpSteps[i]) << i;
    EXPECT_EQ(d.FlatNotation[i].Step, flatSteps[i]) << i;
  }
  EXPECT_EQ(d.SharpNotation[2].Glyph, config::kGlyphSharp);  // D#
  EXPECT_EQ(d.FlatNotation[2].Glyph, config::kGlyphFlat);    // E flat
  EXPECT_EQ(d.SharpNotation[4].Glyph, config::kGlyphNatural);
  EXPECT_EQ(d.SharpNotation[5].Glyph, 0);  // spare

  // Without notes the controls hang below an empty step 0.
  DerivedConfig controls = Derive(MapOf({150, 160}));
  EXPECT_EQ(controls.SharpNotation[0].Step, 1);
  EXPECT_EQ(controls.SharpNotation[1].Step, 2);
  EXPECT_EQ(controls.FlatNotation[1].Glyph, config::kGlyphNatural);
}

struct NotationCase {
  int top;  // key-frame position of the top used note
  int position;
  int sharpStep, sharpGlyph, flatStep, flatGlyph;
};

class NotationTest : public DerivedTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(NotationTest, BlackTopNotesSitOnStepZeroInBothNotations) {
  const NotationCase& c = GetParam();
  DerivedConfig d = Derive(MapOf({c.top, c.top + 12}));
  EXPECT_EQ(d.SharpNotation[c.position].Step, c.sharpStep);
  EXPECT_EQ(d.SharpNotation[c.position].Glyph, c.sharpGlyph);
  EXPECT_EQ(d.FlatNotation[c.position].Step, c.flatStep);
  EXPECT_EQ(d.FlatNotation[c.position].Glyph, c.flatGlyph);
}

INSTANTIATE_TEST_SUITE_P(Organs, NotationTest,
                         ::testing::Values(
                             // Top D#: E flat in the flat notation.
                             NotationCase{2, 0, 0, 1, 0, 3}, NotationCase{2, 1, 0, 2, 1, 2},
                             NotationCase{2, 2, 1, 1, 1, 3}, NotationCase{2, 3, 1, 2, 2, 2},
                             // Top C#: D flat.
                             NotationCase{4, 0, 0, 1, 0, 3}, NotationCase{4, 1, 0, 2, 1, 2},
                             NotationCase{4, 2, 1, 2, 2, 2},
                             // Top F#: the F below is in the next octave.
                             NotationCase{11, 1, 0, 2, 1, 2}, NotationCase{11, 12, 7, 1, 7, 3},
                             // Top F: an octave down is 7 steps.
                             NotationCase{0, 12, 7, 2, 7, 2}),
                         testsupport::CaseName());

TEST_F(DerivedTest, TopNoteOfCStartsTheStaffOnC) {
  for (int top : {5, 29}) {
    DerivedConfig d = Derive(MapOf({top, top + 20}));
    EXPECT_EQ(d.TopPitchClass, 5);
    EXPECT_EQ(d.TopLetterIndex, 3);
    const std::vector<int> bases = {0, 1, 3, 5, 7, 8, 10, 12, 13};
    for (size_t i = 0; i < bases.size(); ++i) EXPECT_EQ(d.StepBasePosition[i], bases[i]) << i;
    const std::vector<int> kinds = {3, 4, 5, 5, 3, 4, 5, 3};  // C B A G F E D C
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(d.AccidentalCode[i], kinds[i]) << i;
    EXPECT_EQ(d.StepBasePosition[79], 3 + 12 * 11);  // the A of the 12th octave
    // Key F (index 1) flattens B, the step below the top C; key G (5) sharpens F, step 4.
    EXPECT_EQ(d.KeyAccidental[1 * 7 + 1], config::kGlyphFlat);
    EXPECT_EQ(d.KeyAccidental[1 * 7 + 0], config::kGlyphNatural);
    EXPECT_EQ(d.KeyAccidental[5 * 7 + 4], config::kGlyphSharp);
  }
}

TEST_F(DerivedTest, StaffOffsetCountsLetterChangesDownToBelowTheTopNote) {
  // From position 0 (F): two octaves of 7 changes, F E D C down to middle C,
  // and C to the B below it.
  EXPECT_EQ(Derive(MapOf({29, 30})).StaffOffset, 18);
  EXPECT_EQ(Derive(MapOf({0})).StaffOffset, 1);
  EXPECT_EQ(Derive(MapOf({2})).StaffOffset, 2);  // F to E to D#, D# to D keeps the letter
  EXPECT_EQ(Derive(MapOf({150})).StaffOffset, 0);
}

struct HeightCase {
  int lastNote;  // notes 0 to lastNote
  int controls;
  int height;
};

class StepHeightTest : public DerivedTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(StepHeightTest, RowsOnTheScreenSetTheStepHeight) {
  const HeightCase& c = GetParam();
  DerivedConfig d = Derive(MapOf(Join({0, c.lastNote}, Range(144, 143 + c.controls))));
  EXPECT_EQ(d.StepHeight, c.height) << "P " << int(d.StaffStepCount) << " + " << c.controls;
}

// Notes from F over k octaves take 7k + 1 staff steps.
INSTANTIATE_TEST_SUITE_P(Organs, StepHeightTest,
                         ::testing::Values(HeightCase{0, 42, 10}, HeightCase{0, 43, 8},
                                           HeightCase{59, 7, 10}, HeightCase{59, 8, 8},
                                           HeightCase{71, 13, 8}, HeightCase{71, 14, 6},
                                           HeightCase{107, 11, 6}, HeightCase{107, 12, 5},
                                           HeightCase{119, 0, 6}, HeightCase{71, 48, 5}),
                         testsupport::CaseName());

TEST_F(DerivedTest, StepHeightStaysWhenTheRowsExceedTheScreen) {
  DerivedConfig d;
  EXPECT_EQ(d.StepHeight, 7);
  d.TopUsedNote = 0;
  d.BottomUsedNote = 119;  // 71 steps
  d.UsedControls = 50;
  config::DeriveTables(d);
  EXPECT_EQ(d.StepHeight, 7);
  d.UsedControls = 49;
  config::DeriveTables(d);
  EXPECT_EQ(d.StepHeight, 5);
}

// The work bar belongs to the tune: deriving an organ's tables leaves it,
// legend column included (the editing screen draws the legend from the mask).
TEST_F(DerivedTest, DerivingLeavesTheWorkBarAsItIs) {
  for (auto& column : tune::gWorkBar) column.fill(0xA5);
  Derive(MapOf(kDemoOrgan));
  for (int c = 0; c < tune::kWorkBarColumns; ++c) {
    for (uint8_t byte : tune::gWorkBar[c]) EXPECT_EQ(byte, 0xA5) << "column " << c;
  }
}

TEST_F(DerivedTest, GlobalsFollowTheRecordAndResetToAFreshRun) {
  EXPECT_EQ(config::gDerived.ColumnBytes, 1);
  EXPECT_EQ(config::gDerived.StepHeight, 7);
  EXPECT_EQ(config::gDerived.TopUsedNote, -1);

  config::gConfig.UsedKeyMap = MapOf(kDemoOrgan);
  config::CountConfiguration();
  EXPECT_EQ(config::gDerived.ColumnBytes, 6);
  EXPECT_EQ(config::gDerived.NoteSpan, 0);  // counting alone leaves the tables
  config::DeriveTables();
  EXPECT_EQ(config::gDerived.NoteSpan, 37);
  EXPECT_EQ(config::gDerived.StepHeight, 10);
  EXPECT_EQ(config::gDerived.UsedPositionMask[5], 0x01);

  config::ResetDerived();
  EXPECT_EQ(config::gDerived.ColumnBytes, 1);
  EXPECT_EQ(config::gDerived.PortByteCount, 0);
  EXPECT_EQ(config::gDerived.StepHeight, 7);
  EXPECT_EQ(config::gDerived.UsedNotes, 0);
}

}  // namespace
