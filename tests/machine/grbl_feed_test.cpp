// SPDX-License-Identifier: GPL-2.0-or-later
// The feeder in this process against the GRBL stand-in: buffer flow keeps
// the 128-byte buffer full and honest, a stop of a laser turns the beam off
// after the feed hold, a pause at a fold goes on with Enter.
#include "machine/grbl_feed.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/organ/command_console.h"
#include "support/grbl_stand_in.h"
#include "support/typed_ahead.h"

namespace {

using machine::FeedSettings;
using machine::Program;
using testsupport::GrblStandIn;

// A laser's program: the beam off, then each hole a move, the beam on, a
// cut round it and the beam off; homed first when asked.
Program LaserProgram(int holes, bool home = false) {
  Program p;
  p.Holes = holes;
  std::vector<machine::ProgramLine>& program = p.Lines;
  program = {{"G21", 0}, {"G90", 0}, {"M5", 0}};
  if (home) program.push_back({"$H", 0});
  for (int h = 1; h <= holes; ++h) {
    const std::string x = std::to_string(h * 5);
    program.push_back({"; hole " + std::to_string(h), h});
    program.push_back({"G0 X" + x + " Y10", h});
    program.push_back({"M4 S800", h});
    program.push_back({"G1 X" + x + ".5 Y10 F600", h});
    program.push_back({"G1 X" + x + ".5 Y12", h});
    program.push_back({"G1 X" + x + " Y12", h});
    program.push_back({"G1 X" + x + " Y10", h});
    program.push_back({"M5", h});
  }
  return p;
}

std::vector<std::string> Texts(const std::vector<machine::FeedItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.Text);
  return texts;
}

// Feeds with standard error kept, and the signals given back afterwards.
int Feed(const GrblStandIn& grbl, const Program& program, const FeedSettings& settings,
         std::string& err) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int code = machine::FeedMachine(grbl.Name(), program, settings, 1);
  err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  for (int number : {SIGINT, SIGTERM, SIGHUP}) signal(number, SIG_DFL);
  platform::ResetStopRequest();
  return code;
}

TEST(GrblFeed, BufferFlowKeepsTheReceiveBufferFullAndNeverOverrunsIt) {
  GrblStandIn grbl({.lineMs = 1});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  FeedSettings settings;
  settings.BufferFlow = true;
  settings.Laser = true;
  const Program program = LaserProgram(30, true);
  std::string err;
  ASSERT_EQ(Feed(grbl, program, settings, err), 0) << err;
  EXPECT_EQ(grbl.Lines(), Texts(machine::FeedItems(program, 1)));
  EXPECT_FALSE(grbl.Overrun()) << grbl.MostHeld();
  EXPECT_GT(grbl.MostHeld(), 64u);  // many lines waiting at once, not one
  EXPECT_EQ(err, "hole 30 of 30, 0:00 left\n");
}

TEST(GrblFeed, OneLineForEachOkHoldsOneLineAtATime) {
  GrblStandIn grbl({.lineMs = 1});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  const Program program = LaserProgram(5);
  std::string err;
  ASSERT_EQ(Feed(grbl, program, FeedSettings{}, err), 0) << err;
  EXPECT_EQ(grbl.Lines(), Texts(machine::FeedItems(program, 1)));
  EXPECT_LE(grbl.MostHeld(), std::string("G1 X25.5 Y10 F600\n").size());
}

TEST(GrblFeed, CtrlCHoldsALaserAndTurnsItsBeamOffBeforeTheReset) {
  GrblStandIn grbl({.lineMs = 1, .signalAt = 20});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  FeedSettings settings;
  settings.Laser = true;
  std::string err;
  EXPECT_EQ(Feed(grbl, LaserProgram(10), settings, err), 128 + SIGINT) << err;
  grbl.Settle();
  const std::vector<std::string> log = grbl.Log();
  const auto hold = std::find(log.begin(), log.end(), "<!>");
  ASSERT_NE(hold, log.end()) << err;
  std::string seen;
  for (const std::string& entry : log) seen += entry + " | ";
  ASSERT_GE(log.end() - hold, 3) << seen;
  EXPECT_EQ(*(hold + 1), "M5");
  EXPECT_EQ(log.back(), "<18>");
  // Line 20 opens hole 3: holes 1 and 2 ended with their beam off.
  EXPECT_NE(err.find("stopped by Ctrl+C at line "), std::string::npos) << err;
  EXPECT_NE(err.find("2 of 10 holes made; resume with --from 3\n"), std::string::npos) << err;
}

TEST(GrblFeed, AnAlarmWhileManyLinesWaitResumesAtTheFirstHoleNotKnownMade) {
  // Buffered lines of later holes may have been taken without being carried
  // out: only a beam turned off tells that a hole is done.
  GrblStandIn grbl({.alarmAt = 30, .alarmCode = 1, .lineMs = 1});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  FeedSettings settings;
  settings.BufferFlow = true;
  settings.Laser = true;
  std::string err;
  EXPECT_EQ(Feed(grbl, LaserProgram(10), settings, err), 1) << err;
  // Line 30 turns hole 4's beam on; hole 3 ended with its M5 at line 27.
  EXPECT_NE(err.find("ALARM:1 (hard limit triggered) at line 30 (M4 S800), hole 4\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("3 of 10 holes made; resume with --from 4\n"), std::string::npos) << err;
}

TEST(GrblFeed, APauseAtAFoldWaitsForEnterAndThenGoesOn) {
  GrblStandIn grbl;
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  Program program;
  program.Holes = 2;
  program.Lines = {{"G21", 0}, {"; hole 1", 1},     {"G0 X1 Y1", 1}, {"M100", 1},
                   {"M0", 1},  {"; hole 2", 2},     {"G0 X300 Y1", 2}, {"M100", 2}};
  std::string err;
  int code = -1;
  {
    // Enter typed ahead: it is read only once the machine waits.
    testsupport::TypedAhead enter("\n");
    ASSERT_TRUE(enter.Ready());
    code = Feed(grbl, program, FeedSettings{}, err);
  }
  ASSERT_EQ(code, 0) << err;
  EXPECT_EQ(grbl.Lines(), Texts(machine::FeedItems(program, 1)));
  EXPECT_EQ(grbl.RealTime(), "\x18~");
  EXPECT_EQ(err, "the machine waits at line 5 (M0): press Enter to go on\nhole 2 of 2, 0:00 left\n");
}

}  // namespace
