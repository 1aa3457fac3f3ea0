// SPDX-License-Identifier: GPL-2.0-or-later
// Folding runs of equal columns into the records of a compressed tune file.
#include "organ/run_folding.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "organ/compressed_file.h"
#include "organ_fixture.h"

namespace {

class RunFoldingTest : public organtest::OrganTest {
 protected:
  std::vector<int> Durations(const std::vector<uint8_t>& records) const {
    std::vector<int> durations;
    for (size_t i = 0; i < records.size(); i += static_cast<size_t>(N() + 1))
      durations.push_back(records[i]);
    return durations;
  }
};

std::vector<int> Repeat(int count, int value) {
  return std::vector<int>(static_cast<size_t>(count), value);
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct FoldCase {
  const char* name;
  std::vector<int> ticks;  // of bars 1, 2, ...
  std::function<void(RunFoldingTest&)> fill;
  std::vector<int> durations;
};

void PrintTo(const FoldCase& c, std::ostream* os) {
  *os << c.name;
}

class FoldTable : public RunFoldingTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(FoldTable, Durations) {
  const FoldCase& c = GetParam();
  Start({}, organtest::FirstNotes(12));
  for (size_t b = 0; b < c.ticks.size(); ++b)
    tune::ClockTicks(static_cast<int>(b) + 1) = static_cast<uint8_t>(c.ticks[b]);
  c.fill(*this);
  const std::vector<uint8_t> records = organ::FoldRuns(static_cast<int>(c.ticks.size()));
  ASSERT_EQ(records.size() % 3, 0u);
  EXPECT_EQ(Durations(records), c.durations);
}

INSTANTIATE_TEST_SUITE_P(
    RunFolding, FoldTable,
    ::testing::Values(
        FoldCase{
            "SameColumnsAtTicks7", {7}, [](RunFoldingTest& t) { t.FillSame(1, 3); }, {245, 91}},
        FoldCase{"EmptyBarAtTicks7", {7}, [](RunFoldingTest&) {}, {245, 91}},
        FoldCase{"AllDifferent", {7}, [](RunFoldingTest& t) { t.FillDifferent(1); }, Repeat(48, 7)},
        FoldCase{"SameColumnsAtTicks1", {1}, [](RunFoldingTest& t) { t.FillSame(1, 0); }, {48}},
        FoldCase{"SameColumnsAtTicks50",
                 {50},
                 [](RunFoldingTest& t) { t.FillSame(1, 0); },
                 Repeat(12, 200)},
        FoldCase{"SameColumnsAtTicks100",
                 {100},
                 [](RunFoldingTest& t) { t.FillSame(1, 0); },
                 Repeat(48, 100)},
        FoldCase{"RunAcrossTheBarLine",
                 {7, 7},
                 [](RunFoldingTest& t) {
                   t.FillDifferent(1);  // column 47 sounds position 11
                   t.FillDifferent(2);
                   // Bar 1's last column and bar 2's first both sound 0 and 11.
                   t.SetNote(2, 0, 11);
                   t.SetNote(1, 47, 0);
                 },
                 Join(Join(Repeat(47, 7), {14}), Repeat(47, 7))},
        // The run ends where the clock ticks change, so that the record's
        // duration is the true one (7 x 35 + 7 x 13, then 100 for each column).
        FoldCase{"TicksChangeAtTheBarLine",
                 {7, 100},
                 [](RunFoldingTest& t) {
                   t.FillSame(1, 5);
                   t.FillSame(2, 5);
                 },
                 Join({245, 91}, Repeat(48, 100))},
        FoldCase{"TicksChangeFrom100To7",
                 {100, 7},
                 [](RunFoldingTest& t) {
                   t.FillSame(1, 5);
                   t.FillSame(2, 5);
                 },
                 Join(Repeat(48, 100), {245, 91})},
        FoldCase{"RunOver35ColumnsAcrossBars",
                 {7, 7},
                 [](RunFoldingTest& t) {
                   t.FillSame(1, 2);
                   t.FillSame(2, 2);
                 },
                 {245, 245, 182}},
        FoldCase{"TicksZeroFromAFileMadeElsewhere",
                 {0},
                 [](RunFoldingTest& t) { t.FillSame(1, 2); },
                 Repeat(48, 0)},
        FoldCase{"TicksAbove127HoldOneColumn",
                 {200},
                 [](RunFoldingTest& t) { t.FillSame(1, 2); },
                 Repeat(48, 200)}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

TEST_F(RunFoldingTest, BitTheOrganLacksMakesTwoRecordsWithTheSamePortBytes) {
  // Positions 0 and 2 are used; 1 lies inside the span but the organ lacks it.
  Start({}, {0, 2});
  ASSERT_EQ(config::gDerived.NoteSpan, 3);
  for (int c = 0; c < tune::kBarColumns; ++c) {
    SetNote(1, c, 0);
    if (c % 2) SetNote(1, c, 1);
  }
  const std::vector<uint8_t> records = organ::FoldRuns(1);
  ASSERT_EQ(records.size(), 96u);
  for (size_t i = 0; i < records.size(); i += 2) {
    EXPECT_EQ(records[i], 7);
    EXPECT_EQ(records[i + 1], 0x01);
  }
}

TEST_F(RunFoldingTest, PortBytesOfEachRecordAreThoseOfItsColumn) {
  Start({}, organtest::FirstNotes(12));
  FillSame(1, 11);
  SetNote(1, 47, 0);
  const std::vector<uint8_t> records = organ::FoldRuns(1);
  const std::vector<uint8_t> expected = {245, 0x08, 0x00, 84, 0x08, 0x00, 7, 0x08, 0x01};
  EXPECT_EQ(records, expected);
}

TEST_F(RunFoldingTest, FortyEightDifferentColumnsOnTenPortBytes) {
  Start({}, organtest::FirstNotes(80));
  FillDifferent(1);
  const std::vector<uint8_t> records = organ::FoldRuns(1);
  EXPECT_EQ(records.size(), 528u);
  EXPECT_EQ(organ::HexText(528), "210");
}

TEST(HexText, UpperCaseDigitsWithoutLeadingZeros) {
  EXPECT_EQ(organ::HexText(0), "");
  EXPECT_EQ(organ::HexText(10), "A");
  EXPECT_EQ(organ::HexText(245760), "3C000");
  EXPECT_EQ(organ::HexText(0xBEEF), "BEEF");
}

}  // namespace
