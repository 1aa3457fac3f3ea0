// The virtual organ's clocks.
#include "platform/organ/organ_clocks.h"

#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/organ/command_console.h"

namespace platform {

namespace {

// The backend's delay pumps the window but may wake a little late; it is
// used until this close to the due time, and a plain sleep does the rest,
// all but its last stretch, which is spent awake so that a slow wake-up on
// a busy machine does not make the column late.
constexpr long long kPreciseSleepUs = 10000;
constexpr long long kAwakeUs = 1000;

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
        using std::chrono::microseconds;
        using std::chrono::steady_clock;
        if (left > kAwakeUs)
          std::this_thread::sleep_until(steady_clock::time_point(microseconds(when - kAwakeUs)));
        while (NowUs() < when) {
        }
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
