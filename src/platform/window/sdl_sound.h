// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker in the window: a square wave through the sound card, and the
// short beep of a full keyboard buffer; silent when no sound device opens.
#pragma once
#include <SDL.h>

#include <atomic>

namespace platform {

class SquareWave {
 public:
  // Opens the sound device; false (and every tone stays silent) when there is
  // none. Says so once, in one line on standard error.
  bool Open();
  bool SetTone(int hz);  // 0 is silence; false without a sound device
  // A beep of ms milliseconds that sounds over the tone and then lets it go on.
  void Beep(int hz, int ms);
  // Stops the device once nothing sounds, so that silence costs nothing.
  void Settle();
  void Close();

 private:
  static void Fill(void* self, Uint8* stream, int length);
  void Run(bool running);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  bool running_ = false;
  std::atomic<int> hz_{0};
  std::atomic<int> beepHz_{0};
  std::atomic<int> beepSamples_{0};  // still to play
  // 0 to 1 through one period; only the sound thread touches them.
  double phase_ = 0;
  double beepPhase_ = 0;
};

}  // namespace platform
