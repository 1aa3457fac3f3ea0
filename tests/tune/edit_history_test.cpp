// SPDX-License-Identifier: GPL-2.0-or-later
// The undo history: what a step keeps, undo and redo on the bar store, the
// work bar and the header, the current bar they go back to, and the bounds.
#include "tune/edit_history.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/platform.h"
#include "tune/bar_edits.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

using tune::ChangeReach;

// The demo organ: notes at key-frame positions 5 to 41 (column positions 0 to
// 36), controls 144 to 147 (positions 37 to 40); B = 6.
void SetUpDemoOrgan() {
  config::ResetConfig();
  config::ResetDerived();
  for (int p = 5; p <= 41; ++p) config::TogglePosition(config::gConfig, p);
  for (int p = 144; p <= 147; ++p) config::TogglePosition(config::gConfig, p);
  config::CountConfiguration();
  config::DeriveTables();
}

// What the tune holds: the store with the current bar from the work bar, and
// the header.
struct TuneState {
  std::vector<uint8_t> bars;
  std::array<uint8_t, tune::kTuneHeaderSize> header;
  int16_t currentBar;
  bool operator==(const TuneState&) const = default;
};

TuneState Now() {
  tune::StoreWorkBar(tune::gCurrentBar);
  return {tune::gBarStore.Bytes, tune::EncodeTuneHeader(tune::gTuneHeader), tune::gCurrentBar};
}

// The state with another current bar: undo and redo show the first bar the
// step changed.
TuneState ShowingBar(TuneState state, int bar) {
  state.currentBar = static_cast<int16_t>(bar);
  return state;
}

void SetWorkBit(int column, int position) {
  tune::gWorkBar[column][position / 8] |= static_cast<uint8_t>(1u << (position % 8));
}

void SetStoredBit(int bar, int column, int position) {
  tune::StoredBar(bar)[column * 6 + position / 8] |= static_cast<uint8_t>(1u << (position % 8));
}

void GoTo(int bar) {
  tune::StoreWorkBar(tune::gCurrentBar);
  tune::gCurrentBar = static_cast<int16_t>(bar);
  tune::LoadWorkBar(bar);
}

class EditHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MutableOptions() = platform::Options{};
    SetUpDemoOrgan();
    tune::ResetBarStore();
    tune::ResetTuneHeader();
    tune::AllocateBars();
    tune::ClearWorkBar();
    tune::ClearEditHistory();
  }
  void TearDown() override {
    tune::ClearEditHistory();
    tune::ResetBarStore();
    tune::ResetTuneHeader();
    config::ResetConfig();
    config::ResetDerived();
    tune::ClearWorkBar();
  }
};

TEST_F(EditHistoryTest, ACellEditKeepsTheOneByteItChanged) {
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(10, 20);  // byte 10 x 6 + 2 of the bar
  tune::EndChange();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  const tune::EditStep& step = tune::gEditHistory.Steps[0];
  ASSERT_EQ(step.Patches.size(), 1u);
  EXPECT_EQ(step.Patches[0].Bar, 1);
  EXPECT_EQ(step.Patches[0].Runs, (std::vector<uint8_t>{62, 0, 1, 0}));  // at 62, 1 byte: 0
  EXPECT_FALSE(step.Header);
  EXPECT_EQ(tune::StoredBar(1)[62], 0) << "the store waits for the next store, as before";
}

TEST_F(EditHistoryTest, UndoAndRedoOfAWorkBarEdit) {
  SetWorkBit(0, 0);
  const TuneState before = Now();
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(47, 40);
  tune::gWorkBar[3][0] = 0;
  tune::EndChange();
  const TuneState after = Now();
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(tune::gWorkBar[3][0], 0) << "the work bar holds the bar as it was";
  EXPECT_EQ(tune::gWorkBar[0][0], 1);
  EXPECT_FALSE(tune::Undo());
  EXPECT_EQ(Now(), before);
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(Now(), after);
  EXPECT_FALSE(tune::Redo());
  EXPECT_EQ(Now(), after);
}

TEST_F(EditHistoryTest, UndoGoesBackToTheBarOfTheChangeAndKeepsTheWorkBarsEdits) {
  GoTo(3);
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(5, 5);
  tune::EndChange();
  GoTo(7);
  // An edit of bar 7 that is in the work bar only.
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(6, 6);
  tune::EndChange();
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(tune::gCurrentBar, 7);
  EXPECT_EQ(tune::gWorkBar[6][0], 0);
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(tune::gCurrentBar, 3);
  EXPECT_EQ(tune::gWorkBar[5][0], 0);
  ASSERT_TRUE(tune::Redo());
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(tune::gCurrentBar, 7);
  EXPECT_EQ(tune::gWorkBar[6][0], 0x40);
  EXPECT_EQ(tune::StoredBar(3)[5 * 6], 0x20);
}

// Bytes that differ three or more bytes apart are runs of their own; up to
// two equal bytes between them are carried in one run.
TEST_F(EditHistoryTest, TheChangedBytesOfABarAreKeptAsRuns) {
  for (int c : {0, 1, 30}) SetWorkBit(c, 8);  // bytes 1, 7 and 181
  SetWorkBit(47, 0);                          // byte 282
  SetWorkBit(47, 24);                         // byte 285
  const TuneState after = [] {
    tune::BeginChange(ChangeReach::WorkBar);
    tune::ClearWorkBar();
    tune::EndChange();
    return Now();
  }();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  EXPECT_EQ(tune::gEditHistory.Steps[0].Patches[0].Runs,
            (std::vector<uint8_t>{1, 0, 1, 1, 7, 0, 1, 1, 181, 0, 1, 1, 26, 1, 4, 1, 0, 0, 1}));
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(tune::gWorkBar[30][1], 1);
  EXPECT_EQ(tune::gWorkBar[47][3], 1);
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(Now(), after);
}

TEST_F(EditHistoryTest, AChangeOfNothingIsNoStep) {
  tune::BeginChange(ChangeReach::WorkBar);
  tune::EndChange();
  tune::BeginChange(ChangeReach::WholeTune);
  tune::CopyBarRun(5, 6, 7);  // empty bars onto empty bars
  tune::EndChange();
  EXPECT_TRUE(tune::gEditHistory.Steps.empty());
  EXPECT_FALSE(tune::CanUndo());
}

TEST_F(EditHistoryTest, ANewChangeAfterUndoDropsTheUndoneSteps) {
  for (int c = 0; c < 3; ++c) {
    tune::BeginChange(ChangeReach::WorkBar);
    SetWorkBit(c, 1);
    tune::EndChange();
  }
  ASSERT_TRUE(tune::Undo());
  ASSERT_TRUE(tune::Undo());
  EXPECT_TRUE(tune::CanRedo());
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(20, 2);
  tune::EndChange();
  EXPECT_FALSE(tune::CanRedo());
  EXPECT_EQ(tune::gEditHistory.Steps.size(), 2u);
  size_t bytes = 0;
  for (const auto& step : tune::gEditHistory.Steps) bytes += tune::StepBytes(step);
  EXPECT_EQ(tune::gEditHistory.Bytes, bytes);
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(tune::gWorkBar[20][0], 0);
  EXPECT_EQ(tune::gWorkBar[0][0], 0x02);
}

TEST_F(EditHistoryTest, ACopyKeepsTheBarsItOverwrote) {
  for (int bar = 1; bar <= 4; ++bar) SetStoredBit(bar, bar, bar);
  GoTo(2);
  const TuneState before = Now();
  tune::BeginChange(ChangeReach::WholeTune);
  tune::StoreWorkBar(tune::gCurrentBar);
  tune::CopyBarRun(1, 4, 3);
  tune::LoadWorkBar(tune::gCurrentBar);
  tune::EndChange();
  const TuneState after = Now();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  std::vector<int> bars;
  for (const auto& patch : tune::gEditHistory.Steps[0].Patches) bars.push_back(patch.Bar);
  EXPECT_EQ(bars, (std::vector<int>{3, 4, 5, 6}));
  GoTo(40);
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(Now(), ShowingBar(before, 3)) << "the copy was given from bar 2, bar 3 changed first";
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(Now(), ShowingBar(after, 3));
  EXPECT_EQ(tune::LastAppliedStep()->FirstBar, 3);
  EXPECT_EQ(tune::LastAppliedStep()->LastBar, 6);
}

TEST_F(EditHistoryTest, ATransposeThatLosesNothingKeepsOnlyItsN) {
  for (int bar : {1, 160, 320}) {
    SetStoredBit(bar, 0, 8);
    SetStoredBit(bar, 47, 30);
    SetStoredBit(bar, 47, 39);  // a control: it stays
  }
  tune::LoadWorkBar(1);
  const TuneState before = Now();
  tune::BeginChange(ChangeReach::WholeTune);
  tune::StoreWorkBar(tune::gCurrentBar);
  tune::TransposeNotes(6);
  tune::NoteTranspose(6);
  tune::LoadWorkBar(tune::gCurrentBar);
  tune::EndChange();
  const TuneState after = Now();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  EXPECT_EQ(tune::gEditHistory.Steps[0].Transposed, 6);
  EXPECT_TRUE(tune::gEditHistory.Steps[0].Patches.empty());
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(Now(), before);
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(Now(), after);
}

TEST_F(EditHistoryTest, ATransposeThatLosesNotesKeepsTheBarsThatLostThem) {
  SetStoredBit(2, 0, 36);  // the lowest note: +1 pushes it off
  SetStoredBit(2, 0, 37);  // a control beside it: it stays
  SetStoredBit(9, 5, 10);
  const TuneState before = Now();
  tune::BeginChange(ChangeReach::WholeTune);
  tune::StoreWorkBar(tune::gCurrentBar);
  tune::TransposeNotes(1);
  tune::NoteTranspose(1);
  tune::LoadWorkBar(tune::gCurrentBar);
  tune::EndChange();
  const TuneState after = Now();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  const tune::EditStep& step = tune::gEditHistory.Steps[0];
  EXPECT_EQ(step.Transposed, 1);
  ASSERT_EQ(step.Patches.size(), 1u);
  EXPECT_EQ(step.Patches[0].Bar, 2);
  // Column 0, byte 4 (positions 32 to 39): the note and the control.
  EXPECT_EQ(step.Patches[0].Runs, (std::vector<uint8_t>{4, 0, 1, 0x30}));
  EXPECT_EQ(step.FirstBar, 2);
  EXPECT_EQ(step.LastBar, 9) << "the bars the transpose changed, not only those that lost notes";
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(Now(), ShowingBar(before, 2));
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(Now(), ShowingBar(after, 2));
}

TEST_F(EditHistoryTest, AChangeThatIsNotJustTheTransposeKeepsItsBars) {
  SetStoredBit(4, 0, 10);
  const TuneState before = Now();
  tune::BeginChange(ChangeReach::WholeTune);
  tune::StoreWorkBar(tune::gCurrentBar);
  tune::TransposeNotes(2);
  tune::NoteTranspose(2);
  SetStoredBit(5, 0, 1);  // something more than the transpose
  tune::LoadWorkBar(tune::gCurrentBar);
  tune::EndChange();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  EXPECT_EQ(tune::gEditHistory.Steps[0].Transposed, 0);
  EXPECT_EQ(tune::gEditHistory.Steps[0].Patches.size(), 2u);
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(Now(), ShowingBar(before, 4));
}

struct HeaderCase {
  const char* name;
  void (*change)(tune::TuneHeader&);
  int shownBar;  // the first bar whose clock ticks changed, else the bar of the change
};

class HeaderStepTest : public EditHistoryTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderStepTest, UndoAndRedoGiveTheHeaderBack) {
  tune::gTuneHeader.Title = "Waltz";
  GoTo(12);
  const TuneState before = Now();
  tune::BeginChange(ChangeReach::WholeTune);
  GetParam().change(tune::gTuneHeader);
  tune::EndChange();
  const TuneState after = Now();
  ASSERT_EQ(tune::gEditHistory.Steps.size(), 1u);
  EXPECT_TRUE(tune::gEditHistory.Steps[0].Header);
  EXPECT_TRUE(tune::gEditHistory.Steps[0].Patches.empty());
  GoTo(1);
  ASSERT_TRUE(tune::Undo());
  EXPECT_EQ(Now(), ShowingBar(before, GetParam().shownBar));
  ASSERT_TRUE(tune::Redo());
  EXPECT_EQ(Now(), ShowingBar(after, GetParam().shownBar));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderStepTest,
    ::testing::Values(HeaderCase{"ClockTicksOfAllBars",
                                 [](tune::TuneHeader& h) {
                                   h.ClockTicks.fill(12);
                                   h.AllBarsTicks = 12;
                                 },
                                 1},
                      HeaderCase{"ClockTicksOfBar300",
                                 [](tune::TuneHeader& h) { h.ClockTicks[299] = 99; }, 300},
                      HeaderCase{"Key", [](tune::TuneHeader& h) { h.KeyIndex = 9; }, 12},
                      HeaderCase{"BarDivisions", [](tune::TuneHeader& h) { h.BarDivisions = 3; },
                                 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditHistoryTest, SmallStepsAreKeptUpToTheirMostAndTheOldestGoFirst) {
  const size_t count = tune::kHistoryStepsMax + 50;
  std::vector<TuneState> states;
  for (size_t i = 0; i < count; ++i) {
    states.push_back(Now());
    tune::BeginChange(ChangeReach::WorkBar);
    tune::gWorkBar[i % 48][0] ^= 1;
    tune::EndChange();
  }
  EXPECT_EQ(tune::gEditHistory.Steps.size(), tune::kHistoryStepsMax);
  size_t undone = 0;
  while (tune::Undo()) ++undone;
  EXPECT_EQ(undone, tune::kHistoryStepsMax);
  EXPECT_EQ(Now(), states[count - tune::kHistoryStepsMax]);
}

TEST_F(EditHistoryTest, LargeStepsOverTheBudgetStillKeepTheLeastNumber) {
  // Every step changes every byte of the store: 320 x 288 bytes.
  TuneState first;
  for (size_t i = 0; i < tune::kHistoryStepsMin + 20; ++i) {
    if (i == 20) first = Now();
    tune::BeginChange(ChangeReach::WholeTune);
    tune::StoreWorkBar(tune::gCurrentBar);
    for (uint8_t& byte : tune::gBarStore.Bytes) byte ^= static_cast<uint8_t>(i + 1);
    tune::LoadWorkBar(tune::gCurrentBar);
    tune::EndChange();
  }
  EXPECT_EQ(tune::gEditHistory.Steps.size(), tune::kHistoryStepsMin);
  EXPECT_GT(tune::gEditHistory.Bytes, tune::kHistoryBytesBudget);
  while (tune::Undo()) {
  }
  EXPECT_EQ(Now(), first);
}

TEST_F(EditHistoryTest, StepsApplyOnlyToTheStoreTheyWereMadeOn) {
  tune::gCurrentBar = 300;
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(1, 1);
  tune::EndChange();
  platform::MutableOptions().freeMemory = 10 * 288;  // a store of 10 bars
  tune::AllocateBars();
  tune::gCurrentBar = 1;
  EXPECT_FALSE(tune::CanUndo());
  EXPECT_FALSE(tune::Undo());
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(2, 2);
  tune::EndChange();
  EXPECT_EQ(tune::gEditHistory.Steps.size(), 1u) << "the old steps are gone";
  EXPECT_TRUE(tune::Undo());
}

TEST_F(EditHistoryTest, ClearingForgetsEveryStep) {
  tune::BeginChange(ChangeReach::WorkBar);
  SetWorkBit(1, 1);
  tune::EndChange();
  tune::ClearEditHistory();
  EXPECT_FALSE(tune::CanUndo());
  EXPECT_EQ(tune::gEditHistory.Bytes, 0u);
  EXPECT_EQ(tune::gWorkBar[1][0], 0x02) << "the tune stays as it is";
}

// Random changes of every kind, on random bars, undone to the start and made
// again to the end, through every state on the way.
TEST_F(EditHistoryTest, ARandomSessionUndoneAndRedoneStepByStep) {
  std::mt19937 random(2024);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 30; ++i) SetStoredBit(1 + below(20), below(48), below(41));
  std::vector<TuneState> states{Now()};
  for (int i = 0; i < 300; ++i) {
    switch (below(6)) {
      case 0:
        GoTo(1 + below(20));
        break;
      case 1:
      case 2:
        tune::BeginChange(ChangeReach::WorkBar);
        tune::gWorkBar[below(48)][below(6)] ^= static_cast<uint8_t>(1u << below(8));
        tune::EndChange();
        break;
      case 3: {
        tune::BeginChange(ChangeReach::WholeTune);
        tune::StoreWorkBar(tune::gCurrentBar);
        const int first = 1 + below(20);
        tune::CopyBarRun(first, first + below(4), 1 + below(20));
        tune::LoadWorkBar(tune::gCurrentBar);
        tune::EndChange();
        break;
      }
      case 4: {
        const int n = below(2) ? 1 + below(8) : -1 - below(8);
        tune::BeginChange(ChangeReach::WholeTune);
        tune::StoreWorkBar(tune::gCurrentBar);
        tune::TransposeNotes(n);
        tune::NoteTranspose(n);
        tune::LoadWorkBar(tune::gCurrentBar);
        tune::EndChange();
        break;
      }
      default:
        tune::BeginChange(ChangeReach::WholeTune);
        tune::gTuneHeader.ClockTicks[below(320)] = static_cast<uint8_t>(1 + below(100));
        tune::EndChange();
        break;
    }
    if (tune::gEditHistory.Done == states.size()) states.push_back(Now());  // a new step
  }
  ASSERT_EQ(states.size(), tune::gEditHistory.Steps.size() + 1);
  // Now() stores the work bar; compare the bars and header, not the bar shown.
  auto same = [](TuneState a, const TuneState& b) {
    a.currentBar = b.currentBar;
    return a == b;
  };
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(tune::Undo());
    ASSERT_TRUE(same(Now(), states[i - 1])) << "undo to state " << i - 1;
  }
  EXPECT_FALSE(tune::Undo());
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(tune::Redo());
    ASSERT_TRUE(same(Now(), states[i])) << "redo to state " << i;
  }
}

}  // namespace
