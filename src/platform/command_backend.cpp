// SPDX-License-Identifier: GPL-2.0-or-later
// The backend of a command run without the screens: nothing is drawn, time
// is the real time of day, and there is no keyboard to wait on.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/backends.h"

namespace platform {

namespace {

class CommandBackend : public Backend {
 public:
  void WaitForInput() override {
    std::fprintf(stderr, "tunewerk: this command needs no keys, but waited for one\n");
    Exit(2);
  }
  void Poll() override {}
  void Delay(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  long long NowMs() override {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
  }
  bool SetTone(int) override { return false; }
  void Present() override {}
  void Shutdown(int) override {}
};

}  // namespace

Backend* StartCommandBackend(const Options&) { return new CommandBackend; }

}  // namespace platform
