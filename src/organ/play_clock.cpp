// SPDX-License-Identifier: GPL-2.0-or-later
// The time a play took.
#include "organ/play_clock.h"

#include "platform/sound.h"

namespace organ {

int SecondsOfDay() {
  int hours, minutes, seconds, hundredths;
  platform::GetTime(hours, minutes, seconds, hundredths);
  return hours * 3600 + minutes * 60 + seconds;
}

int ElapsedSeconds(int start, int end) {
  constexpr int kDay = 24 * 3600;
  return end >= start ? end - start : end + kDay - start;
}

}  // namespace organ
