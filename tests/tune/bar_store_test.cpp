// SPDX-License-Identifier: GPL-2.0-or-later
// The bar store: how many bars the memory holds, the stored layout, and the
// copies between the work bar and the store.
#include "tune/bar_store.h"

#include <gtest/gtest.h>

#include <optional>

#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/platform.h"
#include "support/test_names.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

// 30 note positions (only the two ends used) and 10 controls: B = 5.
void SetUpThirtyRowsTenControls() {
  config::ResetConfig();
  config::ResetDerived();
  for (int p : {0, 29}) config::TogglePosition(config::gConfig, p);
  for (int p = 144; p <= 153; ++p) config::TogglePosition(config::gConfig, p);
  config::CountConfiguration();
  config::DeriveTables();
}

class BarStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MutableOptions() = platform::Options{};
    SetUpThirtyRowsTenControls();
    tune::ResetBarStore();
    tune::ResetTuneHeader();
    tune::AllocateBars();
  }
  void TearDown() override {
    platform::MutableOptions() = platform::Options{};
    tune::ResetBarStore();
    config::ResetConfig();
    config::ResetDerived();
    tune::ClearWorkBar();
  }
};

TEST_F(BarStoreTest, ThirtyNotePositionsAndTenControlsMakeFiveColumnBytes) {
  EXPECT_EQ(config::gDerived.ColumnBytes, 5);
  EXPECT_EQ(tune::gBarStore.BlockSize, 240);
  EXPECT_EQ(tune::gBarStore.BarCapacity, 320);
  // Control 1 is column position 30 (byte 3, bit 6), control 10 position 39
  // (byte 4, bit 7); the used-position mask, which the legend column shows,
  // has them as the organ's.
  const auto& legend = config::gDerived.UsedPositionMask;
  EXPECT_EQ(legend[3], 0x40 | 0x80 | 0x20);  // bit 5: note position 29
  EXPECT_EQ(legend[4], 0xFF);
  EXPECT_EQ(legend[5], 0);
}

struct CapacityCase {
  std::optional<long long> freeMemory;
  int capacity;
};

class CapacityTest : public BarStoreTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, BarsWhileABlockIsFree) {
  platform::MutableOptions().freeMemory = GetParam().freeMemory;
  tune::AllocateBars();
  EXPECT_EQ(tune::gBarStore.BarCapacity, GetParam().capacity);
  EXPECT_EQ(tune::gBarStore.Bytes.size(), static_cast<size_t>(GetParam().capacity) * 240);
}

INSTANTIATE_TEST_SUITE_P(FreeMemory, CapacityTest,
                         ::testing::Values(CapacityCase{std::nullopt, 320},
                                           CapacityCase{24000, 100}, CapacityCase{23999, 99},
                                           CapacityCase{240, 1}, CapacityCase{239, 0},
                                           CapacityCase{0, 0}, CapacityCase{1000000000, 320}),
                         testsupport::CaseName());

TEST_F(BarStoreTest, StoreAndLoadCarryOnlyTheColumnBytes) {
  auto& bar = tune::gWorkBar;
  bar[0][0] = 0x01;
  bar[0][4] = 0x80;   // control 10 in column 0
  bar[47][3] = 0x40;  // control 1 in column 47
  bar[10][5] = 0xFF;  // beyond B: never stored
  bar[20][14] = 0x11;
  const auto legend = bar[tune::kLegendColumn];
  tune::StoreWorkBar(3);

  const uint8_t* stored = tune::StoredBar(3);
  EXPECT_EQ(stored[0], 0x01);
  EXPECT_EQ(stored[4], 0x80);
  EXPECT_EQ(stored[47 * 5 + 3], 0x40);
  int setBytes = 0;
  for (int i = 0; i < 240; ++i) setBytes += stored[i] != 0;
  EXPECT_EQ(setBytes, 3);
  EXPECT_EQ(tune::StoredBar(2)[239], 0);
  EXPECT_EQ(tune::StoredBar(4)[0], 0);

  tune::ClearWorkBar();
  bar[10][5] = 0x22;  // loading leaves bytes B to 14 as they are
  tune::LoadWorkBar(3);
  EXPECT_EQ(bar[0][0], 0x01);
  EXPECT_EQ(bar[0][4], 0x80);
  EXPECT_EQ(bar[47][3], 0x40);
  EXPECT_EQ(bar[10][5], 0x22);
  EXPECT_EQ(bar[20][14], 0);
  EXPECT_EQ(bar[tune::kLegendColumn], tune::Column{});  // cleared above, not loaded

  bar[tune::kLegendColumn] = legend;
  tune::StoreWorkBar(5);
  tune::LoadWorkBar(5);
  EXPECT_EQ(bar[tune::kLegendColumn], legend);  // neither stored nor loaded
}

TEST_F(BarStoreTest, LastUsedBar) {
  EXPECT_EQ(tune::LastUsedBar(), 0);
  tune::gWorkBar[12][14] = 1;  // beyond B: a bar with it alone stays empty
  tune::StoreWorkBar(9);
  EXPECT_EQ(tune::LastUsedBar(), 0);
  tune::ClearWorkBar();
  tune::gWorkBar[31][2] = 0x08;
  tune::StoreWorkBar(7);
  const auto workBar = tune::gWorkBar;
  EXPECT_EQ(tune::LastUsedBar(), 7);
  EXPECT_EQ(tune::gWorkBar, workBar);  // the work bar is left alone
  tune::StoredBar(320)[239] = 1;
  EXPECT_EQ(tune::LastUsedBar(), 320);
  tune::ClearBars();
  EXPECT_EQ(tune::LastUsedBar(), 0);
}

TEST_F(BarStoreTest, ClockTicksForEveryBarWhateverTheCapacity) {
  platform::MutableOptions().freeMemory = 24000;
  tune::AllocateBars();
  ASSERT_EQ(tune::gBarStore.BarCapacity, 100);
  EXPECT_EQ(tune::ClockTicks(300), tune::kDefaultClockTicks);
  tune::ClockTicks(300) = 42;
  EXPECT_EQ(tune::gTuneHeader.ClockTicks[299], 42);
  tune::ClockTicks(320) = 9;
  EXPECT_EQ(tune::gTuneHeader.ClockTicks[319], 9);
}

}  // namespace
