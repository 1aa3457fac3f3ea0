// SPDX-License-Identifier: GPL-2.0-or-later
// GRBL's side of the serial line: the lines it answers with, the real-time
// bytes it takes at once, and which lines it carries out before answering.
#pragma once
#include <string>
#include <string_view>

namespace machine {

// Real-time commands: single bytes that GRBL acts on at once, never buffered.
constexpr char kStatusQuery = '?';
constexpr char kFeedHold = '!';
constexpr char kCycleStart = '~';
constexpr char kSoftReset = 0x18;

constexpr int kGrblReceiveBuffer = 128;  // bytes of lines GRBL holds unread

enum class GrblReplyKind {
  Ok,        // "ok": the oldest line sent is taken
  Error,     // "error:N": the oldest line sent is refused
  Alarm,     // "ALARM:N": the controller stopped itself
  Status,    // "<Idle|MPos:...>": answer to '?'
  Greeting,  // "Grbl 1.1h ['$' for help]": after a reset
  Other,     // "[MSG:...]" and the rest
};

struct GrblReply {
  GrblReplyKind Kind = GrblReplyKind::Other;
  int Code = 0;       // of error:N and ALARM:N
  std::string State;  // of a status report: "Idle", "Run", "Hold:0", "Alarm" ...
};

GrblReply ParseGrblReply(std::string_view line);

// "hard limit triggered" for GRBL 1.1's alarm and error codes; empty for a
// code it does not define.
std::string GrblAlarmText(int code);
std::string GrblErrorText(int code);

// Whether GRBL answers the line only once every motion before it is done:
// system commands ($H), pauses and ends (M0, M1, M2, M30), dwells (G4), the
// spindle or beam changed (M3, M4, M5: spindle is the state before, updated),
// coolant (M7, M8, M9) and a fork's own M-codes from M100 on (a punch's
// stroke waits for the book to stand still).
bool AnswersWhenDone(std::string_view line, int& spindle);

// Whether the line pauses the program (M0, M1) until a cycle start (~).
bool PausesProgram(std::string_view line);

// A byte GRBL would take as a real-time command inside a line, or 0.
char RealTimeByteIn(std::string_view line);

}  // namespace machine
