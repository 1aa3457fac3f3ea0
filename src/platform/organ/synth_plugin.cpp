// The synthesizer module (tunewerk-synth.so): FluidSynth with a General
// MIDI soundfont on an audio driver, behind the table of synth_api.h.
#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/organ/synth_api.h"

namespace {

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
};

constexpr int kChannel = 0;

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
  for (const char** d = driver ? only : usual; *d && !s->driver; ++d) {
    fluid_settings_setstr(s->settings, "audio.driver", *d);
    if (outputFile) fluid_settings_setstr(s->settings, "audio.file.name", outputFile);
    s->driver = new_fluid_audio_driver(s->settings, s->synth);
  }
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

const TunewerkSynthApi kApi = {kSynthApiVersion, Open, NoteOn, NoteOff, Close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TunewerkSynthApi* TunewerkSynthEntry() {
  return &kApi;
}
