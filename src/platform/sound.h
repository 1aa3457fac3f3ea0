// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker and the clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

void Sound(int hz);  // starts a square-wave tone
void NoSound();
void Delay(int milliseconds);  // pumps the window while it waits
// Time of day.
void GetTime(int& hours, int& minutes, int& seconds, int& hundredths);

// Tones that ended since the last dump, for the headless dump.
struct Tone {
  int hz = 0;
  long long ms = 0;
};
std::vector<Tone>& TonesSinceDump();

}  // namespace platform
