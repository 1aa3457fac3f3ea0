// SPDX-License-Identifier: GPL-2.0-or-later
// The clocks the virtual organ is paced on: the monotonic clock of the
// machine, the headless backend's virtual time, or an audio output's own.
#pragma once
#include <functional>

#include "platform/organ/virtual_organ.h"

namespace platform {

// Real time. A wait keeps the window alive through the backend's delay and
// meets its time with a precise sleep at the end; Ctrl+C cuts it short.
OrganClock& RealOrganClock();

// Virtual time: a wait advances the backend's clock.
OrganClock& BackendOrganClock();

// An output that has taken no sound for this long has stopped: the clock
// goes on without it.
constexpr long long kAudioStallUs = 200000;

// The clock of an audio output: the time of the sound rendered so far, on
// the output's own sample clock, so that the columns are paced on the clock
// their sound is played on and cannot drift from it. It moves a period of
// the output at a time. When the output stops taking sound (its server went
// away) the clock goes on with the machine's after kAudioStallUs, and with
// the output's again from where it moves on, never going back. Waits are
// the real clock's: the window kept alive, cut short by Ctrl+C.
class AudioOrganClock : public OrganClock {
 public:
  // The output's time and the machine's monotonic clock, in microseconds.
  AudioOrganClock(std::function<long long()> audioUs, std::function<long long()> machineUs);
  long long NowUs() override;
  void WaitUntilUs(long long when) override;
  // The output's time at a time of this clock.
  long long AudioUsOf(long long organUs) const { return organUs - offsetUs_; }

 private:
  std::function<long long()> audioUs_, machineUs_;
  long long offsetUs_ = 0;  // this clock less the output's
  long long seenAudioUs_ = -1;
  long long seenMachineUs_ = 0;  // when the output's time last moved
  long long lastUs_ = 0;         // the last reading, and when it was taken
  long long lastMachineUs_ = 0;
};

}  // namespace platform
