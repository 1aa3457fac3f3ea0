// The headless backend: no window, virtual time, input from a script, and
// the screen dump when the script is used up or the program ends.
#include <cstdio>
#include <deque>

#include "platform/backends.h"
#include "platform/dump.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/render.h"

namespace platform {

namespace {

long long StartClock(const std::string& text) {
  long long ms = 12LL * 3600 * 1000;
  ParseClock(text, ms);  // the command line has checked it
  return ms;
}

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(const Options& options, std::vector<ScriptEvent> events, bool forTest)
      : options_(options),
        events_(events.begin(), events.end()),
        now_(StartClock(options.clock)),
        forTest_(forTest) {}

  void WaitForInput() override {
    while (!KeyWaiting()) {
      if (!ApplyNext()) Stuck("the program waits for a key");
    }
  }

  void Poll() override {
    ++now_;  // a turn of a polling loop takes a little time
    long long sent = OrganPortBytesSent() + PrinterBytesSent();
    if (sent != bytesAtLastPoll_) idlePolls_ = 0;
    bytesAtLastPoll_ = sent;
    if (ApplyNext()) {
      idlePolls_ = 0;
      return;
    }
    // A play that only a key ends (the editor's Z) would play for ever once
    // the script is used up: a day of virtual time with no input left is
    // longer than any tune or group plays.
    if (events_.empty()) {
      if (usedUpAt_ < 0) usedUpAt_ = now_;
      if (now_ - usedUpAt_ > kPlayWithoutInputMs) Stuck("the program plays on with no input left");
    }
    // Nothing more can arrive: a loop that goes on polling without sending
    // anything to the organ would never end. A play sends bytes between its
    // polls; the few polls before it starts sending are let through.
    if (++idlePolls_ > kIdlePollsAllowed) Stuck("the program polls for input");
  }

  void Delay(int milliseconds) override { now_ += milliseconds; }
  long long NowMs() override { return now_; }
  void SetTone(int) override {}
  void Present() override {}

  void Shutdown(int) override {
    if (options_.dumpFile.empty() || WriteDump(options_.dumpFile)) return;
    std::fprintf(stderr, "tunewerk: cannot write the dump %s\n", options_.dumpFile.c_str());
    FailShutdown(2);
  }

 private:
  // Applies the next event that gives input (dumps and pictures on the way);
  // false when none can be applied now.
  bool ApplyNext() {
    while (!events_.empty()) {
      ScriptEvent& e = events_.front();
      switch (e.kind) {
        case ScriptEvent::Kind::Keys:
          for (uint8_t k : e.keys) PushKey(k);
          break;
        case ScriptEvent::Kind::Move:
          MouseMoved(e.x, e.y);
          break;
        case ScriptEvent::Kind::Press:
          MouseButtons(Mouse().buttons | e.buttons);
          break;
        case ScriptEvent::Kind::Release:
          MouseButtons(Mouse().buttons & ~e.buttons);
          break;
        case ScriptEvent::Kind::Dump:
          if (!WriteDump(e.file)) CannotWrite(e, "dump");
          events_.pop_front();
          continue;
        case ScriptEvent::Kind::Png:
          if (!WritePng(e.file, RenderPicture(true))) CannotWrite(e, "picture");
          events_.pop_front();
          continue;
        case ScriptEvent::Kind::WaitPort:
          if (OrganPortBytesSent() < e.count) return false;
          events_.pop_front();
          continue;
      }
      events_.pop_front();
      return true;
    }
    return false;
  }

  // A file the script asks for that cannot be written ends the run: the
  // checks that would read it cannot be made.
  [[noreturn]] void CannotWrite(const ScriptEvent& e, const char* what) {
    if (forTest_) throw ScriptUsedUp{};
    std::fprintf(stderr, "tunewerk: script line %d: cannot write the %s %s\n", e.line, what,
                 e.file.c_str());
    Exit(2);
  }

  [[noreturn]] void Stuck(const char* what) {
    if (forTest_) throw ScriptUsedUp{};
    std::fprintf(stderr, "tunewerk: script used up and %s; screen dump %s\n", what,
                 options_.dumpFile.empty() ? "not asked for (no --dump)"
                                           : ("written to " + options_.dumpFile).c_str());
    Exit(3);
  }

  const Options& options_;
  std::deque<ScriptEvent> events_;
  long long now_;
  long long bytesAtLastPoll_ = 0;
  int idlePolls_ = 0;
  static constexpr int kIdlePollsAllowed = 1000;
  long long usedUpAt_ = -1;  // the virtual time the script was used up at
  static constexpr long long kPlayWithoutInputMs = 24LL * 3600 * 1000;
  bool forTest_;
};

}  // namespace

Backend* StartHeadlessBackend(const Options& options, const std::vector<std::string>& lines,
                              std::string& error) {
  std::vector<ScriptEvent> events;
  if (!ParseScript(lines, events, error)) return nullptr;
  return new HeadlessBackend(options, std::move(events), false);
}

Backend* StartTestBackend(const Options& options, const std::vector<std::string>& lines) {
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScript(lines, events, error)) throw ScriptUsedUp{};
  return new HeadlessBackend(options, std::move(events), true);
}

}  // namespace platform
