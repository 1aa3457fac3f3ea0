// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's square wave on SDL audio, running on the sound thread.
#include "platform/window/sdl_sound.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

constexpr int16_t kAmplitude = 3000;  // about a tenth of full scale

// ALSA reports every device it fails to find with lines of its own on standard
// error; a machine without a sound card would show them at every start. Its
// error hook is set to one that says nothing, on the library the audio driver
// uses (the same one, once it is loaded).
void QuietAlsaLines(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  // Kept open: the hook must outlive every use of the library.
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&QuietAlsaLines);
}

void SquareInto(int16_t& out, double& phase, double step) {
  out = phase < 0.5 ? kAmplitude : -kAmplitude;
  phase += step;
  if (phase >= 1) phase -= 1;
}

// The one line said about a missing sound device.
bool NoDevice(bool audioStarted) {
  std::fprintf(stderr, "tunewerk: no sound device (%s); the speaker stays silent\n",
               SDL_GetError());
  if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

bool SquareWave::Open() {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDevice(false);
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SquareWave::Fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return NoDevice(true);
  rate_ = have.freq;
  running_ = false;
  return true;
}

void SquareWave::Run(bool running) {
  if (running == running_) return;
  running_ = running;
  SDL_PauseAudioDevice(device_, running ? 0 : 1);
}

bool SquareWave::SetTone(int hz) {
  if (device_ == 0) return false;
  hz = std::max(hz, 0);
  if (rate_ > 0 && hz > rate_ / 2) hz = 0;  // above what the card can play: silence
  hz_.store(hz);
  // The device only runs while something sounds.
  if (hz != 0) Run(true);
  Settle();
  return true;
}

void SquareWave::Beep(int hz, int ms) {
  if (device_ == 0 || hz <= 0 || ms <= 0 || hz > rate_ / 2) return;
  beepHz_.store(hz);
  beepSamples_.store(static_cast<int>(static_cast<long long>(rate_) * ms / 1000));
  Run(true);
}

void SquareWave::Settle() {
  if (device_ == 0 || !running_) return;
  if (hz_.load() == 0 && beepSamples_.load() == 0) Run(false);
}

void SquareWave::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  running_ = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SquareWave::Fill(void* self, Uint8* stream, int length) {
  auto* wave = static_cast<SquareWave*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  const double rate = wave->rate_ > 0 ? wave->rate_ : 44100;
  const int hz = wave->hz_.load();
  const double step = hz / rate;
  const double beepStep = wave->beepHz_.load() / rate;
  int beep = wave->beepSamples_.load();
  const int beepCount = std::min(beep, count);
  for (int i = 0; i < count; ++i) {
    if (i < beepCount)
      SquareInto(out[i], wave->beepPhase_, beepStep);
    else if (hz != 0)
      SquareInto(out[i], wave->phase_, step);
    else
      out[i] = 0;
  }
  // A new beep may have been asked for meanwhile: only what was played is taken off.
  if (beepCount > 0) wave->beepSamples_.compare_exchange_strong(beep, beep - beepCount);
}

}  // namespace platform
