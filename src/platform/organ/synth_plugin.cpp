// The synthesizer module (tunewerk-synth.so): FluidSynth with a General
// MIDI soundfont on an audio driver, behind the table of synth_api.h.
#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/organ/synth_api.h"

namespace {

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  std::string driverName;  // the driver that opened, to open it again
  // The driver's thread stamps each period it renders; a driver that cannot
  // take a render function (the file driver) is not watched.
  bool watched = false;
  std::atomic<long long> renderedMs{0};
};

constexpr int kChannel = 0;
// A driver that has rendered nothing for this long has lost its output: its
// periods are a few milliseconds.
constexpr long long kSilentOutputMs = 1000;

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Render(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
  Synth* s = static_cast<Synth*>(data);
  // The synthesizer mixes into the buffers: they start silent.
  for (int i = 0; i < nout; ++i) std::memset(out[i], 0, sizeof(float) * static_cast<size_t>(len));
  for (int i = 0; i < nfx; ++i) std::memset(fx[i], 0, sizeof(float) * static_cast<size_t>(len));
  s->renderedMs.store(NowMs(), std::memory_order_relaxed);
  return fluid_synth_process(s->synth, len, nfx, fx, nout, out);
}

// The audio driver by name: a watched one where the driver can take the
// render function, else the plain one.
bool StartDriver(Synth* s, const char* name) {
  fluid_settings_setstr(s->settings, "audio.driver", name);
  s->renderedMs.store(NowMs(), std::memory_order_relaxed);
  s->driver = new_fluid_audio_driver2(s->settings, Render, s);
  s->watched = s->driver != nullptr;
  if (!s->driver) s->driver = new_fluid_audio_driver(s->settings, s->synth);
  if (s->driver) s->driverName = name;
  return s->driver != nullptr;
}

// The library's own messages and ALSA's stay off standard error: the
// program says in one line of its own why the organ is silent.
void Quiet(int, const char*, void*) {}
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void Release(Synth* s) {
  if (s->driver) delete_fluid_audio_driver(s->driver);
  if (s->synth) delete_fluid_synth(s->synth);
  if (s->settings) delete_fluid_settings(s->settings);
  delete s;
}

void* Open(const char* soundfont, int program, const char* driver, const char* outputFile,
           char* error, int errorSize) {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, Quiet, nullptr);
  snd_lib_error_set_handler(QuietAlsa);

  Synth* s = new Synth;
  s->settings = new_fluid_settings();
  if (!s->settings) {
    std::snprintf(error, static_cast<size_t>(errorSize), "the synthesizer cannot start");
    Release(s);
    return nullptr;
  }
  fluid_settings_setnum(s->settings, "synth.gain", 0.5);
  // Short periods keep the sound close to the column's onset.
  fluid_settings_setint(s->settings, "audio.period-size", 256);
  fluid_settings_setint(s->settings, "audio.periods", 4);
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth || fluid_synth_sfload(s->synth, soundfont, 1) == FLUID_FAILED) {
    std::snprintf(error, static_cast<size_t>(errorSize), "the soundfont %s cannot be loaded",
                  soundfont);
    Release(s);
    return nullptr;
  }
  fluid_synth_program_change(s->synth, kChannel, program);

  const char* usual[] = {"pulseaudio", "alsa", nullptr};
  const char* only[] = {driver, nullptr};
  if (outputFile) fluid_settings_setstr(s->settings, "audio.file.name", outputFile);
  for (const char** d = driver ? only : usual; *d && !s->driver; ++d) StartDriver(s, *d);
  if (!s->driver) {
    std::snprintf(error, static_cast<size_t>(errorSize), "no audio device");
    Release(s);
    return nullptr;
  }
  return s;
}

void NoteOn(void* synth, int note, int velocity) {
  fluid_synth_noteon(static_cast<Synth*>(synth)->synth, kChannel, note, velocity);
}

void NoteOff(void* synth, int note) {
  fluid_synth_noteoff(static_cast<Synth*>(synth)->synth, kChannel, note);
}

void Close(void* synth) {
  Synth* s = static_cast<Synth*>(synth);
  fluid_synth_all_notes_off(s->synth, kChannel);
  Release(s);
}

int AudioAlive(void* synth) {
  Synth* s = static_cast<Synth*>(synth);
  if (!s->driver) return 0;
  if (!s->watched) return 1;
  return NowMs() - s->renderedMs.load(std::memory_order_relaxed) < kSilentOutputMs;
}

int ReopenAudio(void* synth, char* error, int errorSize) {
  Synth* s = static_cast<Synth*>(synth);
  if (s->driver) delete_fluid_audio_driver(s->driver);
  s->driver = nullptr;
  // The driver that played first, then, unless it was a file, the usual ones.
  const std::string name = s->driverName;
  if (!name.empty() && StartDriver(s, name.c_str())) return 1;
  if (name != "file")
    for (const char* d : {"pulseaudio", "alsa"})
      if (name != d && StartDriver(s, d)) return 1;
  std::snprintf(error, static_cast<size_t>(errorSize), "no audio device");
  return 0;
}

const TunewerkSynthApi kApi = {kSynthApiVersion, Open,       NoteOn, NoteOff, Close,
                               AudioAlive,       ReopenAudio};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TunewerkSynthApi* TunewerkSynthEntry() {
  return &kApi;
}
