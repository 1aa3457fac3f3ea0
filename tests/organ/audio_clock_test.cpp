// SPDX-License-Identifier: GPL-2.0-or-later
// The clock of an audio output that paces the virtual organ: it reads the
// output's own time, and goes on with the machine's while the output has
// stopped taking sound, never going back.
#include <gtest/gtest.h>

#include "platform/organ/organ_clocks.h"

namespace {

constexpr long long kMs = 1000;

struct Step {
  const char* what;
  long long audioUs, machineUs;
  long long nowUs;    // what the clock reads
  long long audioOf;  // the output's time of that reading, as a message given then is timed
};

TEST(AudioOrganClock, ReadsTheOutputsTimeAndBridgesAStop) {
  long long audio = 0, machine = 0;
  platform::AudioOrganClock clock([&] { return audio; }, [&] { return machine; });
  const long long stall = platform::kAudioStallUs;
  const Step steps[] = {
      {"the output's time", 0, 0, 0, 0},
      {"a period later", 6 * kMs, 1 * kMs, 6 * kMs, 6 * kMs},
      {"between periods it stands", 6 * kMs, 4 * kMs, 6 * kMs, 6 * kMs},
      {"the next period", 12 * kMs, 7 * kMs, 12 * kMs, 12 * kMs},
      {"stopped, not yet for long", 12 * kMs, 7 * kMs + stall, 12 * kMs, 12 * kMs},
      {"stopped: on with the machine", 12 * kMs, 107 * kMs + stall, 112 * kMs, 112 * kMs},
      {"and on", 12 * kMs, 207 * kMs + stall, 212 * kMs, 212 * kMs},
      {"moving again: taken up from there", 18 * kMs, 208 * kMs + stall, 212 * kMs, 18 * kMs},
      {"with the output's steps", 24 * kMs, 214 * kMs + stall, 218 * kMs, 24 * kMs},
  };
  for (const Step& s : steps) {
    audio = s.audioUs;
    machine = s.machineUs;
    const long long now = clock.NowUs();
    EXPECT_EQ(now, s.nowUs) << s.what;
    EXPECT_EQ(clock.AudioUsOf(now), s.audioOf) << s.what;
  }
}

}  // namespace
