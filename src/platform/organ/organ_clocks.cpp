// The virtual organ's clocks.
#include "platform/organ/organ_clocks.h"

#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/organ/command_console.h"

namespace platform {

namespace {

// The backend's delay pumps the window but may wake a little late; it is
// used until this close to the due time, and a plain sleep does the rest.
constexpr long long kPreciseSleepUs = 4000;

class RealClock : public OrganClock {
 public:
  long long NowUs() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void WaitUntilUs(long long when) override {
    for (;;) {
      if (StopRequested()) return;
      const long long left = when - NowUs();
      if (left <= 0) return;
      if (left <= kPreciseSleepUs) {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::microseconds(when)));
        return;
      }
      CurrentBackend().Delay(static_cast<int>((left - kPreciseSleepUs) / 1000) + 1);
    }
  }
};

class VirtualClock : public OrganClock {
 public:
  long long NowUs() override { return CurrentBackend().NowMs() * 1000; }
  void WaitUntilUs(long long when) override {
    const long long left = when - NowUs();
    if (left > 0) CurrentBackend().Delay(static_cast<int>((left + 999) / 1000));
  }
};

}  // namespace

OrganClock& RealOrganClock() {
  static RealClock clock;
  return clock;
}

OrganClock& BackendOrganClock() {
  static VirtualClock clock;
  return clock;
}

}  // namespace platform
