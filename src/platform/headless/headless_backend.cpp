// SPDX-License-Identifier: GPL-2.0-or-later
// The headless backend: no window, virtual time, input from a script, and
// the screen dump when the script is used up or the program ends.
#include <cstdio>
#include <string>
#include <utility>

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
  HeadlessBackend(const Options& options, Script script, bool forTest)
      : options_(options),
        script_(std::move(script)),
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
    if (UsedUp()) {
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
  bool SetTone(int) override { return false; }  // no sound device
  void Present() override {}

  void Shutdown(int) override {
    if (options_.dumpFile.empty() || WriteDump(options_.dumpFile)) return;
    std::fprintf(stderr, "tunewerk: cannot write the dump %s\n", options_.dumpFile.c_str());
    FailShutdown(2);
  }

 private:
  // Applies the next event that gives input (dumps and pictures on the way);
  // false when none can be applied now.
  bool UsedUp() const { return next_ >= script_.events.size(); }

  bool ApplyNext() {
    while (!UsedUp()) {
      const CompactEvent& e = script_.events[next_];
      switch (e.kind) {
        case ScriptEvent::Kind::Keys:
          for (char k : PoolBytes(script_, e)) PushKey(static_cast<uint8_t>(k));
          break;
        case ScriptEvent::Kind::Move:
          MouseMoved(EventX(e), EventY(e));
          break;
        case ScriptEvent::Kind::Press:
          MouseButtons(Mouse().buttons | e.buttons);
          break;
        case ScriptEvent::Kind::Release:
          MouseButtons(Mouse().buttons & ~e.buttons);
          break;
        case ScriptEvent::Kind::Dump:
        case ScriptEvent::Kind::Png:
          WritePicture(e);
          ++next_;
          continue;
        case ScriptEvent::Kind::WaitPort:
          if (OrganPortBytesSent() < EventCount(e)) return false;
          ++next_;
          continue;
      }
      ++next_;
      return true;
    }
    return false;
  }

  // The dump or picture of a script line. A file that cannot be written
  // ends the run: the checks that would read it cannot be made. Nor is it
  // ever written over the script, a file the run reads or one of the
  // program's own.
  void WritePicture(const CompactEvent& e) {
    const bool dump = e.kind == ScriptEvent::Kind::Dump;
    const std::string path(PoolBytes(script_, e));
    const std::string why = RunFileAtPicture(path, dump ? "a dump" : "a picture");
    if (why.empty() && (dump ? WriteDump(path) : WritePng(path, RenderPicture(true)))) return;
    if (forTest_) throw ScriptUsedUp{};
    std::fprintf(stderr, "tunewerk: script line %u: cannot write the %s %s%s%s\n", e.line,
                 dump ? "dump" : "picture", path.c_str(), why.empty() ? "" : ": ", why.c_str());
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
  Script script_;
  size_t next_ = 0;  // the next event to apply
  long long now_;
  long long bytesAtLastPoll_ = 0;
  int idlePolls_ = 0;
  static constexpr int kIdlePollsAllowed = 1000;
  long long usedUpAt_ = -1;  // the virtual time the script was used up at
  static constexpr long long kPlayWithoutInputMs = 24LL * 3600 * 1000;
  bool forTest_;
};

}  // namespace

Backend* StartHeadlessBackend(const Options& options, std::string_view scriptText,
                              std::string& error) {
  Script script;
  if (!ParseScript(scriptText, script, error)) return nullptr;
  return new HeadlessBackend(options, std::move(script), false);
}

Backend* StartTestBackend(const Options& options, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  Script script;
  std::string error;
  if (!ParseScript(text, script, error)) throw ScriptUsedUp{};
  return new HeadlessBackend(options, std::move(script), true);
}

}  // namespace platform
