// SPDX-License-Identifier: GPL-2.0-or-later
// The live run: the controller woken by a soft reset and its greeting
// awaited, homed when asked, fed by its answers and polled for its state.
// What the machine has really done is known only at a line GRBL answers
// once every motion before it is done (a punch's stroke, the beam turned
// off) or when it reports Idle; a stop resumes from the first hole not known
// made, so that no hole is ever left out.
#include "machine/grbl_feed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "machine/grbl_flow.h"
#include "machine/grbl_reply.h"
#include "platform/command_failure.h"
#include "platform/organ/command_console.h"
#include "platform/serial_line.h"

namespace machine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGreetingMs = 3000;    // a board reset by the opening boots within this
constexpr int kPollMs = 200;         // '?' while the machine works
constexpr int kSilentMs = 10000;     // no answer to '?' for this long: the controller is gone
constexpr int kHomingMs = 120000;    // GRBL answers nothing while it homes
constexpr int kSettleMs = 5000;      // a feed hold comes to a stand within this
constexpr int kReadSliceMs = 20;     // how often a wait looks at the signals

int MsSince(Clock::time_point then) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count());
}

std::string Duration(long long seconds) {
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

std::string CodeText(const char* word, int code, const std::string& text) {
  return std::string(word) + ":" + std::to_string(code) + (text.empty() ? "" : " (" + text + ")");
}

enum class Stop { None, Refused, Alarm, Lost, Silent, Reset, Signal, NoGreeting };

struct Run {
  Run(const std::string& d, const std::vector<FeedItem>& i, const FeedSettings& s)
      : device(d), items(i), settings(s) {}
  const std::string& device;
  const std::vector<FeedItem>& items;
  const FeedSettings& settings;
  int fromHole = 1, holes = 0;  // holes: the book's (a laser's outline comes after them)
  const std::vector<std::string>* places = nullptr;  // "hole 17: bar 12 ...", as Program::Places
  platform::SerialLine line;
  GrblFlow flow;
  size_t next = 0;               // the next item to send
  std::deque<size_t> waiting;    // items sent and not answered, oldest first
  long long answered = -1;       // the last item answered
  long long done = -1;           // every item up to this one is known carried out
  int spindle = 5;               // as GRBL has it after the lines answered
  // The last item that makes each hole (index hole - fromHole): a pause at a
  // fold after it is none of it.
  std::vector<long long> lastOfHole;
  std::string state;             // of the last status report
  Clock::time_point started = Clock::now(), heard = Clock::now(), polled = Clock::now();
  Clock::time_point shown{};
  bool terminal = platform::ErrorOutputIsTerminal();
  // The stop, and what to say of it.
  Stop stop = Stop::None;
  std::string why;
  long long at = -1;  // the item it stopped at
  bool homing = false;
  bool lost = false;  // the device is gone: nothing more can be sent
  long long pauseSaid = -1;  // the pause the user was told of
  // The time the machine stood at pauses, which the time left leaves out.
  long long pausedMs = 0;
  bool pausing = false;
  Clock::time_point pauseFrom;
};

bool Homes(const std::string& text) { return text.rfind("$H", 0) == 0; }

// Holes of this run known made, counted from fromHole on.
int MadeInRun(const Run& r) {
  int made = 0;
  while (made < static_cast<int>(r.lastOfHole.size()) && r.lastOfHole[made] <= r.done) ++made;
  return made;
}

void ShowProgress(Run& r, bool last) {
  if (!last && (!r.terminal || MsSince(r.shown) < 200)) return;
  r.shown = Clock::now();
  const int made = MadeInRun(r);
  const int total = static_cast<int>(r.lastOfHole.size());
  std::string left = "time left not known yet";
  if (made == total) {
    left = "0:00 left";
  } else if (made > 0) {
    const long long ms =
        MsSince(r.started) - r.pausedMs - (r.pausing ? MsSince(r.pauseFrom) : 0);
    left = Duration(ms * (total - made) / made / 1000) + " left";
  }
  std::fprintf(stderr, "%shole %d of %d, %s%s", r.terminal ? "\r" : "",
               std::min(r.fromHole - 1 + made, r.holes), r.holes, left.c_str(), last ? "\n" : "  ");
  std::fflush(stderr);
}

void StopAt(Run& r, Stop stop, const std::string& why, long long at) {
  if (r.stop != Stop::None) return;
  r.stop = stop;
  r.why = why;
  r.at = at;
}

// The item the controller was at: the oldest it has not answered, else the
// first not known done.
long long Current(const Run& r) {
  if (!r.waiting.empty()) return static_cast<long long>(r.waiting.front());
  return std::min<long long>(r.done + 1, static_cast<long long>(r.items.size()) - 1);
}

void Lose(Run& r) {
  r.lost = true;
  StopAt(r, Stop::Lost, "the device was lost", Current(r));
}

bool Send(Run& r, const std::string& bytes) {
  if (r.lost) return false;
  if (platform::WriteSerial(r.line, bytes)) return true;
  Lose(r);
  return false;
}

// One answer of the controller taken into the run.
void Take(Run& r, const std::string& text) {
  r.heard = Clock::now();
  const GrblReply reply = ParseGrblReply(text);
  switch (reply.Kind) {
    case GrblReplyKind::Ok:
    case GrblReplyKind::Error: {
      if (r.waiting.empty()) return;  // an answer to nothing of ours
      const size_t k = r.waiting.front();
      r.waiting.pop_front();
      LineAnswered(r.flow);
      if (k >= r.items.size()) return;  // the stop's own M5
      if (reply.Kind == GrblReplyKind::Error)
        return StopAt(r, Stop::Refused, CodeText("error", reply.Code, GrblErrorText(reply.Code)),
                      static_cast<long long>(k));
      r.answered = static_cast<long long>(k);
      if (Homes(r.items[k].Text)) r.homing = false;
      if (AnswersWhenDone(r.items[k].Text, r.spindle)) r.done = r.answered;
      return;
    }
    case GrblReplyKind::Alarm:
      return StopAt(r, Stop::Alarm, CodeText("ALARM", reply.Code, GrblAlarmText(reply.Code)),
                    Current(r));
    case GrblReplyKind::Status:
      r.state = reply.State;
      // Idle: nothing planned and nothing moving, so all it answered is done.
      if (r.state == "Idle") r.done = std::max(r.done, r.answered);
      if (r.state.rfind("Alarm", 0) == 0)
        StopAt(r, Stop::Alarm, "the controller is in an alarm", Current(r));
      return;
    case GrblReplyKind::Greeting:
      return StopAt(r, Stop::Reset, "the controller reset itself", Current(r));
    case GrblReplyKind::Other:
      return;
  }
}

// Reads what has come, waiting up to ms for the first line.
void Listen(Run& r, int ms) {
  std::string text;
  for (;;) {
    const platform::SerialRead got = platform::ReadSerialLine(r.line, ms, text);
    if (got == platform::SerialRead::Lost) return Lose(r);
    if (got == platform::SerialRead::Timeout) return;
    Take(r, text);
    ms = 0;
  }
}

bool Greeted(Run& r) {
  if (!Send(r, std::string(1, kSoftReset))) return false;
  const Clock::time_point asked = Clock::now();
  std::string text;
  while (MsSince(asked) < kGreetingMs && !platform::StopRequested()) {
    const platform::SerialRead got = platform::ReadSerialLine(r.line, kReadSliceMs, text);
    if (got == platform::SerialRead::Lost) {
      Lose(r);
      return false;
    }
    if (got == platform::SerialRead::Line &&
        ParseGrblReply(text).Kind == GrblReplyKind::Greeting)
      return true;
  }
  if (platform::StopRequested()) return false;
  r.stop = Stop::NoGreeting;
  r.why = "no GRBL controller answered a soft reset within " +
          std::to_string(kGreetingMs / 1000) + " s (is it the right device and baud?)";
  return false;
}

// A pause of the program (a page-fed punch at a fold) holds the machine
// until the user goes on: with Enter here, or the machine's cycle start.
// GRBL answers the pause only once it goes on again; the line it is at is
// the oldest unanswered.
void Resume(Run& r) {
  const size_t at = r.waiting.empty() ? r.items.size() : r.waiting.front();
  const bool paused =
      r.state == "Hold:0" && at < r.items.size() && PausesProgram(r.items[at].Text);
  if (paused != r.pausing) {
    if (paused) r.pauseFrom = Clock::now();
    else r.pausedMs += MsSince(r.pauseFrom);
    r.pausing = paused;
  }
  if (!paused) return;
  if (r.pauseSaid != static_cast<long long>(at)) {
    r.pauseSaid = static_cast<long long>(at);
    std::fprintf(stderr, "%sthe machine waits at line %d (%s): press Enter to go on\n",
                 r.terminal ? "\n" : "", r.items[at].Line, r.items[at].Text.c_str());
  }
  if (platform::LineTyped()) Send(r, std::string(1, kCycleStart));
}

void Stream(Run& r) {
  while (r.stop == Stop::None) {
    if (platform::StopRequested()) return;
    while (r.next < r.items.size() && r.stop == Stop::None) {
      const std::string bytes = r.items[r.next].Text + "\n";
      if (!MaySend(r.flow, bytes.size())) break;
      if (!Send(r, bytes)) return;
      if (Homes(r.items[r.next].Text)) r.homing = true;
      LineSent(r.flow, bytes.size());
      r.waiting.push_back(r.next++);
    }
    if (r.next == r.items.size() && r.waiting.empty() &&
        r.done == static_cast<long long>(r.items.size()) - 1)
      return;
    // GRBL answers no '?' while it homes: a homing cycle may be long.
    // Once all is answered only the report of Idle is awaited: asked sooner.
    const bool allAnswered = r.next == r.items.size() && r.waiting.empty();
    if (!r.homing && MsSince(r.polled) >= (allAnswered ? kReadSliceMs : kPollMs)) {
      if (!Send(r, std::string(1, kStatusQuery))) return;
      r.polled = Clock::now();
    }
    Listen(r, kReadSliceMs);
    if (r.stop == Stop::None && MsSince(r.heard) > (r.homing ? kHomingMs : kSilentMs))
      StopAt(r, Stop::Silent,
             "the controller answered nothing for " +
                 std::to_string((r.homing ? kHomingMs : kSilentMs) / 1000) + " s",
             Current(r));
    Resume(r);
    ShowProgress(r, false);
  }
}

// Brings the machine to a stand: feed hold, the beam off, and once the
// hold has come to rest a soft reset, so that nothing it still holds runs on.
void Halt(Run& r) {
  if (r.lost || r.line.Fd < 0) return;
  if (!Send(r, std::string(1, kFeedHold))) return;
  if (r.settings.Laser) {
    if (!Send(r, "M5\n")) return;
    r.waiting.push_back(std::numeric_limits<size_t>::max());
  }
  const Clock::time_point held = Clock::now();
  r.state.clear();
  while (MsSince(held) < kSettleMs && !r.lost) {
    if (!Send(r, std::string(1, kStatusQuery))) return;
    Listen(r, 50);
    if (r.state == "Hold:0" || r.state == "Idle" || r.state.rfind("Alarm", 0) == 0 ||
        r.state.rfind("Door", 0) == 0)
      break;
  }
  Send(r, std::string(1, kSoftReset));
}

const char* SignalName(int number) {
  switch (number) {
    case 1: return "SIGHUP";
    case 15: return "SIGTERM";
    default: return "Ctrl+C";
  }
}

std::string Place(const Run& r, long long at) {
  if (at < 0 || at >= static_cast<long long>(r.items.size())) return "";
  const FeedItem& item = r.items[static_cast<size_t>(at)];
  std::string text = " at line " + std::to_string(item.Line) + " (" + item.Text + ")";
  if (item.Hole <= 0) return text;
  if (r.places && item.Hole < static_cast<int>(r.places->size()))
    return text + ", " + (*r.places)[static_cast<size_t>(item.Hole)];
  return text + ", hole " + std::to_string(item.Hole);
}

// " (the book's outline)" after a laser's every hole.
std::string AfterHoles(const Run& r, int hole) {
  return hole > r.holes ? " (the book's outline)" : "";
}

}  // namespace

std::vector<FeedItem> FeedItems(const Program& program, int fromHole) {
  const RunLines run = RunLinesFrom(program, fromHole);
  std::vector<FeedItem> items;
  auto add = [&](size_t i) {
    items.push_back({program.Lines[i].Text, static_cast<int>(i) + 1, program.Lines[i].Hole});
  };
  for (size_t i = 0; i < run.SetUpEnd; ++i) add(i);
  for (size_t i = run.Start; i < program.Lines.size(); ++i) add(i);
  return items;
}

std::string FeedProblem(const std::vector<FeedItem>& items, const FeedSettings& settings) {
  for (const FeedItem& item : items) {
    const std::string where = "line " + std::to_string(item.Line) + " of the program";
    if (const char ch = RealTimeByteIn(item.Text); ch != 0) {
      char code[8];
      std::snprintf(code, sizeof code, "%02X", static_cast<unsigned char>(ch));
      return where + " holds the byte " + code +
             ", which GRBL would take as a command of its own at once";
    }
    if (settings.BufferFlow && item.Text.size() + 1 > static_cast<size_t>(kGrblReceiveBuffer))
      return where + " is longer than GRBL's receive buffer of " +
             std::to_string(kGrblReceiveBuffer) + " bytes";
  }
  return "";
}

int FeedMachine(const std::string& device, const Program& program, const FeedSettings& settings,
                int fromHole) {
  const std::vector<FeedItem> items = FeedItems(program, fromHole);
  Run r{device, items, settings};
  r.fromHole = fromHole;
  r.holes = program.Holes;
  r.places = &program.Places;
  r.flow.Buffer = settings.BufferFlow;
  for (size_t k = 0; k < items.size(); ++k) {
    const int hole = items[k].Hole;
    if (hole < fromHole || PausesProgram(items[k].Text)) continue;
    if (static_cast<int>(r.lastOfHole.size()) < hole - fromHole + 1)
      r.lastOfHole.resize(static_cast<size_t>(hole - fromHole + 1), -1);
    r.lastOfHole[static_cast<size_t>(hole - fromHole)] = static_cast<long long>(k);
  }
  const std::string prefix = "--machine " + device + ": ";
  std::string why;
  if (!platform::OpenSerialLine(device, settings.Baud, r.line, why))
    return platform::Fail(2, prefix + why + ": nothing sent");
  platform::CatchStopSignals();
  r.started = r.heard = r.polled = Clock::now();
  if (Greeted(r)) Stream(r);
  if (r.stop == Stop::None && platform::StopRequested()) {
    r.stop = Stop::Signal;
    r.why = std::string("stopped by ") + SignalName(platform::StopSignal());
    r.at = Current(r);
  }
  if (r.stop != Stop::None && r.stop != Stop::NoGreeting) Halt(r);
  platform::CloseSerialLine(r.line);
  const int made = MadeInRun(r);
  const int total = static_cast<int>(r.lastOfHole.size());
  const int last = fromHole + total - 1;  // the last the lines name: a laser's outline after the holes
  if (r.stop != Stop::NoGreeting) ShowProgress(r, true);
  if (r.stop == Stop::None) {
    const int holes = std::max(0, std::min(last, r.holes) - fromHole + 1);
    std::string what = std::to_string(holes) + (holes == 1 ? " hole" : " holes") + " made";
    if (holes > 0) what += " (holes " + std::to_string(fromHole) + " to " + std::to_string(fromHole + holes - 1) + ")";
    if (last > r.holes) what = holes > 0 ? what + " and the book's outline" : "the book's outline made";
    std::printf("%s: %s\n", device.c_str(), what.c_str());
    return 0;
  }
  if (r.stop == Stop::NoGreeting) return platform::Fail(1, prefix + r.why);
  std::fprintf(stderr, "tunewerk: %s%s%s\n", prefix.c_str(), r.why.c_str(),
               Place(r, r.at).c_str());
  const int resume = fromHole + made;
  if (made == total)
    std::fprintf(stderr, "tunewerk: %severy hole was made\n", prefix.c_str());
  else
    std::fprintf(stderr, "tunewerk: %s%d of %d holes made; resume with --from %d%s\n",
                 prefix.c_str(), std::min(resume - 1, r.holes), r.holes, resume,
                 AfterHoles(r, resume).c_str());
  return r.stop == Stop::Signal ? 128 + platform::StopSignal() : 1;
}

}  // namespace machine
