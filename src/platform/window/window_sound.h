// The speaker in the window: a square wave through the sound card, silent when
// no sound device can be opened.
#pragma once
#include <SDL.h>

#include <atomic>

namespace platform {

class SquareWave {
 public:
  // Opens the sound device; false (and tones stay silent) when there is none.
  bool Open();
  void SetTone(int hz);  // 0 is silence
  void Close();

 private:
  static void Fill(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  std::atomic<int> hz_{0};
  double phase_ = 0;  // 0 to 1 through one period; only the sound thread touches it
};

}  // namespace platform
