// The speaker's square wave on SDL audio, running on the sound thread.
#include "platform/window/window_sound.h"

#include <cstdint>

namespace platform {

namespace {
constexpr int16_t kAmplitude = 3000;  // about a tenth of full scale
}

bool SquareWave::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SquareWave::Fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = have.freq;
  return true;
}

void SquareWave::SetTone(int hz) {
  if (device_ == 0) return;
  hz = hz < 0 ? 0 : hz;
  if (rate_ > 0 && hz > rate_ / 2) hz = 0;  // above what the card can play: silence
  const int before = hz_.exchange(hz);
  // The device only runs while a tone sounds.
  if ((before == 0) != (hz == 0)) SDL_PauseAudioDevice(device_, hz == 0 ? 1 : 0);
}

void SquareWave::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SquareWave::Fill(void* self, Uint8* stream, int length) {
  auto* wave = static_cast<SquareWave*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  const int hz = wave->hz_.load();
  const double step = wave->rate_ > 0 ? static_cast<double>(hz) / wave->rate_ : 0;
  for (int i = 0; i < count; ++i) {
    if (hz == 0) {
      out[i] = 0;
      continue;
    }
    out[i] = wave->phase_ < 0.5 ? kAmplitude : -kAmplitude;
    wave->phase_ += step;
    if (wave->phase_ >= 1) wave->phase_ -= 1;
  }
}

}  // namespace platform
