// SPDX-License-Identifier: GPL-2.0-or-later
// A GRBL 1.1 controller on a pseudo-terminal, from its serial protocol: it
// greets after a soft reset (0x18), answers each line with "ok", answers '?'
// at once with a status report, holds on '!' and resumes on '~', keeps its
// 128-byte receive buffer (and says when more than that was waiting unread),
// locks itself after an alarm (every line but a comment then answers
// error:9 until $H or $X), and records every line and real-time byte. It can be told to answer
// error:N or ALARM:N at its K-th line, or to vanish there. M0 pauses it as
// GRBL does: held, and its "ok" only once '~' resumes it. A book punch's
// stroke (M100) punches where the last G0 went.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct GrblSetup {
  int errorAt = 0, errorCode = 0;  // the K-th line (from 1) answered error:N
  int alarmAt = 0, alarmCode = 0;  // the K-th line answered ALARM:N instead of ok
  int vanishAt = 0;                // the line closed instead of answering the K-th line
  int lineMs = 0;                  // the time each line takes
  bool greets = true;
  int signalAt = 0;                // on taking the K-th line, SIGINT to this process
};

class GrblStandIn {
 public:
  using Setup = GrblSetup;
  GrblStandIn() : GrblStandIn(GrblSetup{}) {}
  explicit GrblStandIn(Setup setup) : setup_(setup) {
    // Close-on-exec: the program run must not hold the line open itself.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    name_ = ptsname(master_);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { Loop(); });
  }
  ~GrblStandIn() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) close(master_);
  }
  GrblStandIn(const GrblStandIn&) = delete;
  GrblStandIn& operator=(const GrblStandIn&) = delete;

  const std::string& Name() const { return name_; }
  bool Ready() const { return !name_.empty(); }

  // Waits until nothing more comes for a moment: what the run sent last
  // may still be on its way when the run has ended.
  void Settle() const {
    for (int round = 0; round < 100; ++round) {
      const long long before = bytes_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (bytes_ == before) return;
    }
  }

  // Every line it took, in order.
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return lines_;
  }
  // Every real-time byte but '?', in order.
  std::string RealTime() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return realTime_;
  }
  // Lines and real-time bytes as they reached it: "<!>", "<18>", "M5" ...
  std::vector<std::string> Log() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return log_;
  }
  // Where each stroke punched: the G0 before it.
  std::vector<std::string> Punched() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return punched_;
  }
  size_t MostHeld() const { return mostHeld_; }
  bool Overrun() const { return mostHeld_ > 128; }
  int StatusQueries() const { return queries_; }
  // The user clears the fault and unlocks the machine.
  void ClearAlarm() {
    std::lock_guard<std::mutex> hold(mutex_);
    state_ = "Idle";
  }

 private:
  void Say(const std::string& text) {
    const std::string bytes = text + "\r\n";
    if (write(master_, bytes.data(), bytes.size()) < 0) return;
  }

  void RealTimeByte(char ch) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (ch == '?') {
      ++queries_;
      Say("<" + state_ + "|MPos:0.000,0.000,0.000|FS:0,0>");
      return;
    }
    realTime_ += ch;
    char text[8];
    std::snprintf(text, sizeof text, "<%02X>", static_cast<unsigned char>(ch));
    log_.push_back(ch == 0x18 ? text : std::string("<") + ch + ">");
    if (ch == '!' && state_ == "Idle") state_ = "Hold:0";
    if (ch == '~' && state_ == "Hold:0") {
      state_ = "Idle";
      if (paused_) Say("ok");
      paused_ = false;
    }
    if (ch == 0x18) {
      rx_.clear();
      paused_ = false;
      if (state_ != "Alarm") state_ = "Idle";  // an alarm stays locked through a reset
      if (setup_.greets) Say("Grbl 1.1h ['$' for help]");
    }
  }

  void Arrived(char ch) {
    rx_ += ch;
    if (ch != '\n') return;
    std::lock_guard<std::mutex> hold(mutex_);
    const size_t start = rx_.size() >= 2 ? rx_.rfind('\n', rx_.size() - 2) : std::string::npos;
    std::string text = rx_.substr(start == std::string::npos ? 0 : start + 1);
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    log_.push_back(text);
  }

  // One line out of the buffer; false when it vanished.
  bool Line(const std::string& text) {
    std::lock_guard<std::mutex> hold(mutex_);
    lines_.push_back(text);
    const int k = static_cast<int>(lines_.size());
    if (k == setup_.signalAt) kill(getpid(), SIGINT);
    if (k == setup_.vanishAt) return false;
    // A comment alone is no command: GRBL answers it even when locked.
    const size_t word = text.find_first_not_of(' ');
    if (state_ == "Alarm" && (word == std::string::npos || text[word] == ';')) {
      Say("ok");
      return true;
    }
    if (state_ == "Alarm") {
      if (text == "$H" || text == "$X") {
        state_ = "Idle";
        Say("ok");
      } else {
        Say("error:9");
      }
      return true;
    }
    if (k == setup_.alarmAt) {
      state_ = "Alarm";
      Say("ALARM:" + std::to_string(setup_.alarmCode));
      return true;
    }
    if (k == setup_.errorAt) {
      Say("error:" + std::to_string(setup_.errorCode));
      return true;
    }
    if (text.rfind("G0 ", 0) == 0) at_ = text;
    if (text == "M100") punched_.push_back(at_);
    if (text == "M0") {
      state_ = "Hold:0";
      paused_ = true;
      return true;
    }
    Say("ok");
    return true;
  }

  void Loop() {
    auto due = std::chrono::steady_clock::now();
    while (!quit_) {
      pollfd p{master_, POLLIN, 0};
      // A line to take: no wait (but a held machine takes none).
      poll(&p, 1, rx_.find('\n') == std::string::npos || held_ ? 2 : 0);
      char buffer[512];
      ssize_t n;
      // All that has come first: it is what GRBL's buffer would hold.
      while ((n = read(master_, buffer, sizeof buffer)) > 0) {
        bytes_ += n;
        for (ssize_t i = 0; i < n; ++i) {
          const char ch = buffer[i];
          if (ch == '?' || ch == '!' || ch == '~' || ch == 0x18)
            RealTimeByte(ch);
          else
            Arrived(ch);
        }
      }
      if (n < 0 && errno != EAGAIN) {  // nobody has the line open
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      if (rx_.size() > mostHeld_) mostHeld_ = rx_.size();
      std::string state;
      {
        std::lock_guard<std::mutex> hold(mutex_);
        state = state_;
      }
      const size_t end = rx_.find('\n');
      held_ = state == "Hold:0";
      if (end == std::string::npos || held_) continue;
      if (std::chrono::steady_clock::now() < due) continue;
      std::string text = rx_.substr(0, end);
      rx_.erase(0, end + 1);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (!Line(text)) {
        close(master_);
        master_ = -1;
        return;
      }
      due = std::chrono::steady_clock::now() + std::chrono::milliseconds(setup_.lineMs);
    }
  }

  Setup setup_;
  int master_ = -1;
  std::string name_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  std::string rx_;
  std::atomic<size_t> mostHeld_{0};
  std::atomic<int> queries_{0};
  std::atomic<long long> bytes_{0};
  bool held_ = false;  // the loop's own: held at its last look
  std::string state_ = "Idle";
  bool paused_ = false;  // held by an M0, which is answered on resuming
  std::string at_;
  std::vector<std::string> lines_, punched_, log_;
  std::string realTime_;
};

}  // namespace testsupport
