// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker and the clock, over the backend's tone and time.
#include "platform/sound.h"

#include "platform/backend.h"
#include "platform/video.h"

namespace platform {

namespace {
int gToneHz = 0;
long long gToneStart = 0;
std::vector<Tone> gTones;
// With no sound device a tone is seen instead: the border flashes in another
// colour while it sounds, so that a refused key is never unnoticed.
bool gFlashing = false;
uint8_t gBorderBeforeFlash = 0;
uint8_t gFlashColour = 0;

void FlashBorder() {
  gBorderBeforeFlash = Video().border;
  gFlashColour = gBorderBeforeFlash == 15 ? 0 : 15;
  gFlashing = true;
  BiosSetBorder(gFlashColour);
}

void EndFlash() {
  if (!gFlashing) return;
  gFlashing = false;
  // A border set while the tone sounded stays.
  if (Video().border == gFlashColour) BiosSetBorder(gBorderBeforeFlash);
}

}  // namespace

void Sound(int hz) {
  if (gToneHz != 0) NoSound();
  gToneHz = hz;
  gToneStart = CurrentBackend().NowMs();
  if (!CurrentBackend().SetTone(hz) && hz > 0) FlashBorder();
}

void NoSound() {
  if (gToneHz != 0) gTones.push_back(Tone{gToneHz, CurrentBackend().NowMs() - gToneStart});
  gToneHz = 0;
  CurrentBackend().SetTone(0);
  EndFlash();
}

void Delay(int milliseconds) {
  if (milliseconds > 0) CurrentBackend().Delay(milliseconds);
}

void GetTime(int& hours, int& minutes, int& seconds, int& hundredths) {
  long long ms = CurrentBackend().NowMs() % (24LL * 3600 * 1000);
  hours = static_cast<int>(ms / 3600000);
  minutes = static_cast<int>(ms / 60000 % 60);
  seconds = static_cast<int>(ms / 1000 % 60);
  hundredths = static_cast<int>(ms / 10 % 100);
}

std::vector<Tone>& TonesSinceDump() { return gTones; }

}  // namespace platform
