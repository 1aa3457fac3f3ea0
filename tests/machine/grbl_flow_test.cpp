// SPDX-License-Identifier: GPL-2.0-or-later
// The two flows: one line a time for each ok, or as many as GRBL's
// 128-byte receive buffer holds.
#include "machine/grbl_flow.h"

#include <gtest/gtest.h>

namespace {

TEST(GrblFlow, OneLineForEachOk) {
  machine::GrblFlow flow;
  EXPECT_TRUE(machine::MaySend(flow, 200));  // a long line goes alone
  machine::LineSent(flow, 10);
  EXPECT_FALSE(machine::MaySend(flow, 1));
  machine::LineAnswered(flow);
  EXPECT_TRUE(machine::MaySend(flow, 10));
}

TEST(GrblFlow, BufferFlowFillsTheBufferAndNeverPastIt) {
  machine::GrblFlow flow;
  flow.Buffer = true;
  machine::LineSent(flow, 60);
  machine::LineSent(flow, 60);
  EXPECT_TRUE(machine::MaySend(flow, 8));  // 128 exactly
  EXPECT_FALSE(machine::MaySend(flow, 9));
  machine::LineSent(flow, 8);
  EXPECT_FALSE(machine::MaySend(flow, 1));
  machine::LineAnswered(flow);  // the oldest, 60 bytes, leaves the buffer
  EXPECT_EQ(flow.Held, 68u);
  EXPECT_TRUE(machine::MaySend(flow, 60));
  EXPECT_FALSE(machine::MaySend(flow, 61));
  machine::GrblFlow empty;
  empty.Buffer = true;
  EXPECT_FALSE(machine::MaySend(empty, 129));
  machine::LineAnswered(flow);
  machine::LineAnswered(flow);
  machine::LineAnswered(flow);  // an answer to nothing sent changes nothing
  EXPECT_EQ(flow.Held, 0u);
}

}  // namespace
