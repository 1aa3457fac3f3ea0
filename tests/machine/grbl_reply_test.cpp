// SPDX-License-Identifier: GPL-2.0-or-later
// GRBL's answers read, the lines it finishes before answering, and the
// bytes it would take as real-time commands inside a line.
#include "machine/grbl_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_names.h"

namespace {

using machine::GrblReplyKind;

struct ReplyCase {
  const char* name;
  const char* line;
  GrblReplyKind kind;
  int code;
  const char* state;
};

const ReplyCase kReplies[] = {
    {"ok", "ok", GrblReplyKind::Ok, 0, ""},
    {"ok_with_return", "ok\r", GrblReplyKind::Ok, 0, ""},
    {"error", "error:22", GrblReplyKind::Error, 22, ""},
    {"alarm", "ALARM:1", GrblReplyKind::Alarm, 1, ""},
    {"idle", "<Idle|MPos:0.000,0.000,0.000|FS:0,0>", GrblReplyKind::Status, 0, "Idle"},
    {"hold", "<Hold:0|MPos:1.000,2.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>",
     GrblReplyKind::Status, 0, "Hold:0"},
    {"bare_state", "<Run>", GrblReplyKind::Status, 0, "Run"},
    {"greeting", "Grbl 1.1h ['$' for help]", GrblReplyKind::Greeting, 0, ""},
    {"message", "[MSG:'$H'|'$X' to unlock]", GrblReplyKind::Other, 0, ""},
    {"error_without_code", "error:", GrblReplyKind::Other, 0, ""},
    {"error_with_letters", "error:2x", GrblReplyKind::Other, 0, ""},
    {"okay_is_not_ok", "okay", GrblReplyKind::Other, 0, ""},
    {"grbl_without_version", "Grbl", GrblReplyKind::Other, 0, ""},
    {"status_not_closed", "<Idle|MPos:0", GrblReplyKind::Other, 0, ""},
};

class GrblReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(GrblReply, IsReadAsItsKind) {
  const ReplyCase& c = GetParam();
  const machine::GrblReply reply = machine::ParseGrblReply(c.line);
  EXPECT_EQ(reply.Kind, c.kind);
  EXPECT_EQ(reply.Code, c.code);
  EXPECT_EQ(reply.State, c.state);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrblReply, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

struct DoneCase {
  const char* name;
  const char* line;
  int spindleBefore;
  bool done;
  int spindleAfter;
};

const DoneCase kDone[] = {
    {"a_move", "G0 X10 Y5", 5, false, 5},
    {"a_cut", "G1 X10 F600", 4, false, 4},
    {"a_stroke", "M100", 5, true, 5},
    {"home", "$H", 5, true, 5},
    {"a_pause", "M0", 5, true, 5},
    {"an_end", "M2", 5, true, 5},
    {"a_dwell", "G4 P0.5", 5, true, 5},
    {"the_beam_on", "M4 S800", 5, true, 4},
    {"the_beam_off", "M5", 4, true, 5},
    {"the_beam_off_again", "M5", 5, false, 5},
    {"coolant", "M8", 5, true, 5},
    {"a_comment_naming_a_stroke", "; bar 1 M100", 5, false, 5},
    {"a_paren_comment", "(M100) G0 X1", 5, false, 5},
    {"lower_case", "m100", 5, true, 5},
    {"units_and_modes", "G21 G90", 5, false, 5},
    {"a_fraction", "G38.2 X1", 5, false, 5},
};

class GrblAnswersWhenDone : public ::testing::TestWithParam<DoneCase> {};

TEST_P(GrblAnswersWhenDone, KnowsTheLinesFinishedBeforeTheirAnswer) {
  const DoneCase& c = GetParam();
  int spindle = c.spindleBefore;
  EXPECT_EQ(machine::AnswersWhenDone(c.line, spindle), c.done);
  EXPECT_EQ(spindle, c.spindleAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrblAnswersWhenDone, ::testing::ValuesIn(kDone),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrblPause, OnlyM0AndM1PauseTheProgram) {
  EXPECT_TRUE(machine::PausesProgram("M0"));
  EXPECT_TRUE(machine::PausesProgram("m1 ; fold"));
  EXPECT_FALSE(machine::PausesProgram("M100"));
  EXPECT_FALSE(machine::PausesProgram("G0 X0 ; M0"));
  EXPECT_FALSE(machine::PausesProgram("M30"));
}

TEST(GrblRealTime, ABytePausingOrResettingTheMachineInsideALineIsFound) {
  EXPECT_EQ(machine::RealTimeByteIn("G0 X1 Y2"), 0);
  EXPECT_EQ(machine::RealTimeByteIn("; bar 1 col 2 track 3 G#4\t"), 0);
  EXPECT_EQ(machine::RealTimeByteIn("; Polka!"), '!');
  EXPECT_EQ(machine::RealTimeByteIn("; why?"), '?');
  EXPECT_EQ(machine::RealTimeByteIn("; ~"), '~');
  EXPECT_EQ(machine::RealTimeByteIn("G0\x18"), '\x18');
  EXPECT_EQ(machine::RealTimeByteIn("; \x84"), '\x84');  // GRBL's safety door
  EXPECT_EQ(machine::RealTimeByteIn("G0\rX1"), '\r');   // a line end inside the line
}

}  // namespace
