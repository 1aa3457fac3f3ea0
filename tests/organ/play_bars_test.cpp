// SPDX-License-Identifier: GPL-2.0-or-later
// Playing bars from the editor: a range with its checks and its time, k
// bars from the current one, the current bar over and over.
#include "organ/play_bars.h"

#include <gtest/gtest.h>

#include "organ/column_port.h"
#include "organ_fixture.h"
#include "platform/backends.h"
#include "platform/keyboard.h"

using testsupport::ScreenAttr;
using testsupport::ScreenText;

namespace {

class PlayBarsTest : public organtest::OrganTest {
 public:
  // Twelve used notes (N = 2); bar b's columns all sound note position b mod 12,
  // so that each bar's records can be told apart.
  void StartTune(const std::vector<std::string>& script, std::optional<long long> freeMemory = {}) {
    testsupport::FreshMachine(script);
    platform::MutableOptions().freeMemory = freeMemory;
    Setup(organtest::FirstNotes(12));
    for (int b = 1; b <= tune::gBarStore.BarCapacity; ++b) FillSame(b, b % 12);
  }
  // The same on a machine whose clock starts at the given time of day.
  void StartTuneAt(const std::string& clock, const std::vector<std::string>& script) {
    testsupport::FreshMachine({});
    platform::MutableOptions().clock = clock;
    platform::SetBackend(platform::StartTestBackend(platform::GetOptions(), script));
    Setup(organtest::FirstNotes(12));
    for (int b = 1; b <= tune::gBarStore.BarCapacity; ++b) FillSame(b, b % 12);
  }

  // The records of a stored bar, packed column by column.
  std::string BarRecords(int bar) const {
    std::string s;
    for (int c = 0; c < tune::kBarColumns; ++c) {
      organ::ColumnBytes column{};
      std::copy_n(tune::StoredBar(bar) + c * B(), B(), column.begin());
      const organ::PackedColumn packed = organ::PackColumn(column);
      s += static_cast<char>(tune::ClockTicks(bar));
      s += std::string(packed.PortBytes.begin(), packed.PortBytes.begin() + N());
    }
    return s;
  }
  std::string Bars(int from, int to) const {
    std::string s;
    for (int b = from; b <= to; ++b) s += BarRecords(b);
    return s;
  }
};

// Bytes sent by the lead-in and `bars` bars of three-byte records, and with
// the stop column after them.
int BytesThrough(int bars) {
  return 3 * (1 + 48 * bars);
}
std::string AllSent(int bars) {
  return std::to_string(3 * (2 + 48 * bars));
}

// The typed bars, each ended by Enter.
std::vector<std::string> Range(const std::string& from, const std::string& to) {
  std::vector<std::string> script;
  for (const std::string& text : {from, to}) {
    if (!text.empty()) script.push_back("type " + text);
    script.push_back("key Enter");
  }
  return script;
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(PlayBarsTest, RangeThreeToThreePlaysOneBar) {
  StartTune(Then(Range("3", "3"), {"wait-port " + AllSent(1), "key a"}));
  organ::PlayRange();
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + BarRecords(3) + ZeroRecord(1));
  EXPECT_EQ(ScreenText(9, 9, 1), "\xC9");
  EXPECT_EQ(ScreenText(38, 15, 1), "\xBC");
  // The blank written at column 32 leaves the cursor for the echo at 33.
  EXPECT_EQ(ScreenText(11, 10, 27), "Play from bar number. 3    ");
  EXPECT_EQ(ScreenText(11, 11, 27), "To bar number........ 3    ");
  EXPECT_EQ(ScreenAttr(11, 10), 2);
  EXPECT_EQ(ScreenAttr(32, 10), 0);
  EXPECT_EQ(ScreenAttr(33, 10), 15);
  EXPECT_EQ(ScreenText(14, 12, 6), "     3");
  EXPECT_EQ(ScreenAttr(14, 12), 15);
  // 100 ms of lead-in and 48 columns of 70 ms.
  EXPECT_EQ(ScreenText(11, 13, 25), "Time in secs =      3    ");
  EXPECT_EQ(ScreenAttr(11, 13), 3);
  EXPECT_EQ(ScreenText(11, 14, 23), "Press a key to continue");
  EXPECT_EQ(ScreenAttr(11, 14), 3);
}

TEST_F(PlayBarsTest, ToBarBeyondTheCapacityIsTheLastBarHeld) {
  StartTune(Then(Range("1", "999"), {"wait-port " + AllSent(320), "key a"}));
  ASSERT_EQ(tune::gBarStore.BarCapacity, 320);
  organ::PlayRange();
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + Bars(1, 320) + ZeroRecord(1));
  EXPECT_EQ(ScreenText(14, 12, 6), "   320");
}

TEST_F(PlayBarsTest, SmallStoreCutsTheRange) {
  StartTune(Then(Range("95", "200"), {"wait-port " + AllSent(6), "key a"}), 100 * 48 * 2);
  ASSERT_EQ(tune::gBarStore.BarCapacity, 100);
  organ::PlayRange();
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + Bars(95, 100) + ZeroRecord(1));
}

struct BadRange {
  const char* name;
  const char* from;
  const char* to;
};

void PrintTo(const BadRange& r, std::ostream* os) {
  *os << r.name;
}

class BadRanges : public PlayBarsTest, public ::testing::WithParamInterface<BadRange> {};

TEST_P(BadRanges, SayCantDoThatAndSendNothing) {
  StartTune(Then(Range(GetParam().from, GetParam().to), {"key a", "type bc"}));
  organ::PlayRange();
  EXPECT_EQ(ScreenText(11, 12, 27), "Can`t do that. Press a key.");
  EXPECT_EQ(ScreenAttr(11, 12), 5);
  EXPECT_FALSE(std::filesystem::exists(PortPath()));
  EXPECT_FALSE(platform::KeyWaiting());  // keys typed ahead are thrown away
}

INSTANTIATE_TEST_SUITE_P(
    PlayRange, BadRanges,
    ::testing::Values(BadRange{"FromZero", "0", "3"}, BadRange{"ToBelowFrom", "5", "4"},
                      BadRange{"LetterInFrom", "1x", "9"}, BadRange{"LetterInTo", "1", "x"},
                      BadRange{"EmptyFrom", "", "9"}, BadRange{"NegativeTo", "1", "-4"},
                      BadRange{"TooLargeForTheNumber", "40000", "40001"}),
    [](const ::testing::TestParamInfo<BadRange>& info) { return std::string(info.param.name); });

TEST_F(PlayBarsTest, KeyDuringBarSevenOfFiveToTwentyLetsItFinish) {
  // The key arrives while bar 7 is sent and is seen after it.
  StartTune(Then(Range("5", "20"), {"wait-port " + std::to_string(BytesThrough(2) + 1), "key a",
                                    "wait-port " + AllSent(3), "key b"}));
  organ::PlayRange();
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + Bars(5, 7) + ZeroRecord(1));
  EXPECT_EQ(ScreenText(14, 12, 6), "     7");
  // The key that stopped the play did not answer "Press a key to continue".
  EXPECT_THROW(platform::ReadKey(), platform::ScriptUsedUp);
}

TEST_F(PlayBarsTest, TimeTakenFromTheTimeOfDay) {
  // Six bars from 10:59:50: 20 s and a little.
  StartTuneAt("10:59:50", Then(Range("1", "6"), {"wait-port " + AllSent(6), "key a"}));
  organ::PlayRange();
  EXPECT_EQ(ScreenText(11, 13, 25), "Time in secs =     20    ");
}

TEST_F(PlayBarsTest, PlayAcrossMidnightAddsADay) {
  StartTuneAt("23:59:50", Then(Range("1", "6"), {"wait-port " + AllSent(6), "key a"}));
  organ::PlayRange();
  EXPECT_EQ(ScreenText(11, 13, 25), "Time in secs =     20    ");
}

TEST_F(PlayBarsTest, KeyThreeAtBarTenPlaysThreeBarsWithTheEditsAndNoStop) {
  StartTune({});
  tune::gCurrentBar = 10;
  tune::LoadWorkBar(10);
  tune::gWorkBar[5][1] = 0x08;  // an edit in the work bar: note position 11
  organ::PlayBarsFromCurrent(3);
  EXPECT_EQ(tune::StoredBar(10)[5 * 2 + 1], 0x08);  // stored before the play
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + Bars(10, 12));
  EXPECT_EQ(tune::gCurrentBar, 10);
}

TEST_F(PlayBarsTest, KeyNineOnTheSecondToLastBarPlaysTwo) {
  StartTune({}, 20 * 48 * 2);
  ASSERT_EQ(tune::gBarStore.BarCapacity, 20);
  tune::gCurrentBar = 19;
  tune::LoadWorkBar(19);
  organ::PlayBarsFromCurrent(9);
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + Bars(19, 20));
}

TEST_F(PlayBarsTest, KeyDuringKBarsStopsAfterTheBarAndLeavesTheKey) {
  StartTune({"wait-port 10", "key a"});
  tune::gCurrentBar = 2;
  tune::LoadWorkBar(2);
  organ::PlayBarsFromCurrent(5);
  EXPECT_EQ(PortBytes(), ZeroRecord(10) + Bars(2, 2));
  EXPECT_TRUE(platform::KeyWaiting());  // the editor takes it
}

TEST_F(PlayBarsTest, RepeatPlaysTheUnsavedWorkBarUntilAKeyThenStops) {
  StartTune({"wait-port 300", "key a", "type bcd"});
  tune::gCurrentBar = 4;
  tune::LoadWorkBar(4);
  tune::gWorkBar[0][0] |= 0x01;  // unsaved: position 0 in column 0
  tune::ClockTicks(4) = 9;
  organ::RepeatCurrentBar();
  std::string bar;
  for (int c = 0; c < 48; ++c) bar += organtest::Bytes({9, 0x00, c == 0 ? 0x11 : 0x10});
  // The key came during the third bar (bytes 289 to 432).
  EXPECT_EQ(PortBytes(), bar + bar + bar + ZeroRecord(1));
  EXPECT_EQ(tune::StoredBar(4)[0], 0x10);  // the stored bar is unchanged
  EXPECT_FALSE(platform::KeyWaiting());
}

}  // namespace
