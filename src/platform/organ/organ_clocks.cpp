// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual organ's clocks.
#include "platform/organ/organ_clocks.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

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

// Short sleeps while an audio output's time is close: it moves in steps
// that the wait cannot foresee.
constexpr long long kAudioPollUs = 1000;

}  // namespace

AudioOrganClock::AudioOrganClock(std::function<long long()> audioUs,
                                 std::function<long long()> machineUs)
    : audioUs_(std::move(audioUs)), machineUs_(std::move(machineUs)) {}

long long AudioOrganClock::NowUs() {
  const long long audio = audioUs_();
  const long long machine = machineUs_();
  if (audio != seenAudioUs_) {
    seenAudioUs_ = audio;
    seenMachineUs_ = machine;
  }
  long long now = audio + offsetUs_;
  const long long stalledFrom = seenMachineUs_ + kAudioStallUs;
  if (machine > stalledFrom) {
    // Stood still since the output stopped, then on with the machine's clock.
    now = lastUs_ + (machine - std::max(lastMachineUs_, stalledFrom));
  } else if (now < lastUs_) {
    // The output moves on after it stopped: its time is taken up from here.
    offsetUs_ += lastUs_ - now;
    now = lastUs_;
  }
  lastUs_ = now;
  lastMachineUs_ = machine;
  return now;
}

void AudioOrganClock::WaitUntilUs(long long when) {
  for (;;) {
    if (StopRequested()) return;
    const long long left = when - NowUs();
    if (left <= 0) return;
    if (left > kPreciseSleepUs)
      CurrentBackend().Delay(static_cast<int>((left - kPreciseSleepUs) / 1000) + 1);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(std::min(left, kAudioPollUs)));
  }
}

OrganClock& RealOrganClock() {
  static RealClock clock;
  return clock;
}

OrganClock& BackendOrganClock() {
  static VirtualClock clock;
  return clock;
}

}  // namespace platform
