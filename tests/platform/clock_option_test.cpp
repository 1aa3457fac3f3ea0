// SPDX-License-Identifier: GPL-2.0-or-later
// The time of day that --clock gives the headless clock.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/test_names.h"

namespace {

struct ClockCase {
  const char* text;
  bool valid;
  long long ms;
};

class ClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTest, ParsesOnlyTimesOfDay) {
  long long ms = -1;
  EXPECT_EQ(platform::ParseClock(GetParam().text, ms), GetParam().valid) << GetParam().text;
  if (GetParam().valid) {
    EXPECT_EQ(ms, GetParam().ms);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Times, ClockTest,
    ::testing::Values(ClockCase{"12:00:00", true, 43200000}, ClockCase{"9:05:07", true, 32707000},
                      ClockCase{"23:59:59", true, 86399000}, ClockCase{"00:00:00", true, 0},
                      ClockCase{"24:00:00", false, 0}, ClockCase{"12:60:00", false, 0},
                      ClockCase{"12:00:60", false, 0}, ClockCase{"12:00", false, 0},
                      ClockCase{"12:00:00 ", false, 0}, ClockCase{"-1:00:00", false, 0},
                      ClockCase{"+1:00:00", false, 0}, ClockCase{"012:00:00", false, 0},
                      ClockCase{"99999999999:00:00", false, 0}, ClockCase{"", false, 0}),
    testsupport::CaseName());

}  // namespace
