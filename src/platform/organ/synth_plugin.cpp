// The synthesizer module (tunewerk-synth.so): FluidSynth with a General
// MIDI soundfont on an audio driver, or rendered on demand into memory or
// through FluidSynth's file renderer, behind the table of synth_api.h.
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

struct FileOut {
  fluid_file_renderer_t* renderer = nullptr;
};

constexpr int kBlockFrames = 64;  // FluidSynth's own block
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

void QuietLogs() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, Quiet, nullptr);
  snd_lib_error_set_handler(QuietAlsa);
}

void Release(Synth* s) {
  if (s->driver) delete_fluid_audio_driver(s->driver);
  if (s->synth) delete_fluid_synth(s->synth);
  if (s->settings) delete_fluid_settings(s->settings);
  delete s;
}

void Say(char* error, int errorSize, const std::string& text) {
  std::snprintf(error, static_cast<size_t>(errorSize), "%s", text.c_str());
}

// Settings and synthesizer with the soundfont loaded; null after a message.
Synth* Start(const char* soundfont, double gain, int sampleRate, char* error, int errorSize) {
  QuietLogs();
  Synth* s = new Synth;
  s->settings = new_fluid_settings();
  if (!s->settings) {
    Say(error, errorSize, "the synthesizer cannot start");
    Release(s);
    return nullptr;
  }
  fluid_settings_setnum(s->settings, "synth.gain", gain >= 0 ? gain : 0.5);
  if (sampleRate > 0) {
    fluid_settings_setnum(s->settings, "synth.sample-rate", sampleRate);
    // One voice thread: the rendering is the same every time.
    fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    fluid_settings_setint(s->settings, "audio.period-size", kBlockFrames);
  } else {
    // Short periods keep the sound close to the column's onset.
    fluid_settings_setint(s->settings, "audio.period-size", 256);
    fluid_settings_setint(s->settings, "audio.periods", 4);
  }
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth || fluid_synth_sfload(s->synth, soundfont, 1) == FLUID_FAILED) {
    Say(error, errorSize, std::string("the soundfont ") + soundfont + " cannot be loaded");
    Release(s);
    return nullptr;
  }
  return s;
}

void* Open(const char* soundfont, double gain, const char* driver, const char* outputFile,
           char* error, int errorSize) {
  Synth* s = Start(soundfont, gain, 0, error, errorSize);
  if (!s) return nullptr;
  const char* usual[] = {"pulseaudio", "alsa", nullptr};
  const char* only[] = {driver, nullptr};
  if (outputFile) fluid_settings_setstr(s->settings, "audio.file.name", outputFile);
  for (const char** d = driver ? only : usual; *d && !s->driver; ++d) StartDriver(s, *d);
  if (!s->driver) {
    Say(error, errorSize, "no audio device");
    Release(s);
    return nullptr;
  }
  return s;
}

fluid_synth_t* Of(void* synth) {
  return static_cast<Synth*>(synth)->synth;
}

void ProgramChange(void* synth, int channel, int program) {
  fluid_synth_program_change(Of(synth), channel, program);
}

void NoteOn(void* synth, int channel, int note, int velocity) {
  fluid_synth_noteon(Of(synth), channel, note, velocity);
}

void NoteOff(void* synth, int channel, int note) {
  fluid_synth_noteoff(Of(synth), channel, note);
}

void ControlChange(void* synth, int channel, int number, int value) {
  fluid_synth_cc(Of(synth), channel, number, value);
}

void Close(void* synth) {
  Synth* s = static_cast<Synth*>(synth);
  for (int channel = 0; channel < 16; ++channel) fluid_synth_all_notes_off(s->synth, channel);
  Release(s);
}

void* OpenOffline(const char* soundfont, double gain, int sampleRate, char* error, int errorSize) {
  return Start(soundfont, gain, sampleRate, error, errorSize);
}

void WriteFloat(void* synth, int frames, float* left, float* right) {
  fluid_synth_write_float(Of(synth), frames, left, 0, 1, right, 0, 1);
}

struct TypeSearch {
  const char* type;
  bool found = false;
};

void FindType(void* data, const char*, const char* option) {
  auto* search = static_cast<TypeSearch*>(data);
  if (std::strcmp(search->type, option) == 0) search->found = true;
}

int FileTypeSupported(const char* type) {
  QuietLogs();
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return 0;
  TypeSearch search{type};
  fluid_settings_foreach_option(settings, "audio.file.type", &search, FindType);
  delete_fluid_settings(settings);
  return search.found ? 1 : 0;
}

void* OpenFile(void* synth, const char* path, const char* type, char* error, int errorSize) {
  Synth* s = static_cast<Synth*>(synth);
  fluid_settings_setstr(s->settings, "audio.file.name", path);
  fluid_settings_setstr(s->settings, "audio.file.type", type);
  fluid_settings_setstr(s->settings, "audio.file.format", "s16");
  FileOut* out = new FileOut;
  out->renderer = new_fluid_file_renderer(s->synth);
  if (!out->renderer) {
    delete out;
    Say(error, errorSize, std::string("FluidSynth cannot write a ") + type + " file");
    return nullptr;
  }
  return out;
}

int FileBlock(void* file) {
  return fluid_file_renderer_process_block(static_cast<FileOut*>(file)->renderer) == FLUID_OK;
}

void CloseFile(void* file) {
  FileOut* out = static_cast<FileOut*>(file);
  delete_fluid_file_renderer(out->renderer);
  delete out;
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

const TunewerkSynthApi kApi = {
    .Version = kSynthApiVersion,
    .Open = Open,
    .ProgramChange = ProgramChange,
    .NoteOn = NoteOn,
    .NoteOff = NoteOff,
    .ControlChange = ControlChange,
    .Close = Close,
    .AudioAlive = AudioAlive,
    .ReopenAudio = ReopenAudio,
    .OpenOffline = OpenOffline,
    .WriteFloat = WriteFloat,
    .FileTypeSupported = FileTypeSupported,
    .OpenFile = OpenFile,
    .FileBlock = FileBlock,
    .CloseFile = CloseFile,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TunewerkSynthApi* TunewerkSynthEntry() {
  return &kApi;
}
