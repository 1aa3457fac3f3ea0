// SPDX-License-Identifier: GPL-2.0-or-later
// The synthesizer module (tunewerk-synth.so): FluidSynth with a General
// MIDI soundfont on an audio driver, or rendered on demand into memory, and
// the FLAC and Ogg Vorbis writers of libsndfile, behind the table of
// synth_api.h. On an audio driver the messages go through FluidSynth's
// sequencer on the synthesizer's own sample clock, so that each sounds in
// the block of sound that holds its time.
#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <glib.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
  // The sequencer that the audio thread advances block by block; its
  // ticks are milliseconds of rendered sound.
  fluid_sequencer_t* sequencer = nullptr;
  fluid_seq_id_t destination = -1;
  fluid_event_t* event = nullptr;
  bool timed = false;  // the messages that follow wait for `tick`
  unsigned int tick = 0;
  unsigned int latencyMs = 0;
};

struct SoundOut {
  TunewerkSoundSink sink{};
  SNDFILE* file = nullptr;
};

constexpr int kBlockFrames = 64;  // FluidSynth's own block
constexpr int kPeriodFrames = 256;
// The file driver renders at most a period at each tick of its timer, which
// counts whole milliseconds: a period of exactly 10 ms keeps it at the pace
// of a real output (256 frames every 6 ms would fall behind by 3 %).
constexpr int kFilePeriodFrames = 441;
// The sound of a period is rendered at once, and the organ learns of it a
// little later: a message is given its time that much ahead, two periods
// and this margin for a late wake-up of the program, so that the block of
// its time is still to be rendered when it arrives.
constexpr unsigned int kWakeMarginMs = 6;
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
  const bool file = std::strcmp(name, "file") == 0;
  fluid_settings_setint(s->settings, "audio.period-size", file ? kFilePeriodFrames : kPeriodFrames);
  double rate = 44100;
  fluid_settings_getnum(s->settings, "synth.sample-rate", &rate);
  const double periodMs = 1000.0 * (file ? kFilePeriodFrames : kPeriodFrames) / rate;
  s->latencyMs = static_cast<unsigned int>(std::ceil(2 * periodMs)) + kWakeMarginMs;
  s->renderedMs.store(NowMs(), std::memory_order_relaxed);
  s->driver = new_fluid_audio_driver2(s->settings, Render, s);
  s->watched = s->driver != nullptr;
  if (!s->driver) s->driver = new_fluid_audio_driver(s->settings, s->synth);
  if (s->driver) s->driverName = name;
  return s->driver != nullptr;
}

// The library's own messages, ALSA's and glib's (the soundfont reader
// behind FluidSynth warns through glib of a file that is no soundfont) stay
// off standard error: the program says in one line of its own why the organ
// is silent or a soundfont is refused.
void Quiet(int, const char*, void*) {}
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietGlib(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void QuietLogs() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, Quiet, nullptr);
  snd_lib_error_set_handler(QuietAlsa);
  g_log_set_default_handler(QuietGlib, nullptr);
}

void Release(Synth* s) {
  if (s->driver) delete_fluid_audio_driver(s->driver);
  if (s->event) delete_fluid_event(s->event);
  if (s->sequencer) delete_fluid_sequencer(s->sequencer);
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
  fluid_settings_setnum(s->settings, "synth.gain", gain >= 0 ? gain : kDefaultSynthGain);
  if (sampleRate > 0) {
    fluid_settings_setnum(s->settings, "synth.sample-rate", sampleRate);
    // One voice thread: the rendering is the same every time.
    fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    fluid_settings_setint(s->settings, "audio.period-size", kBlockFrames);
  } else {
    // Short periods (set with the driver) keep the latency small.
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

// The sequencer on the synthesizer's sample clock, registered before the
// driver starts so that its time counts from the output's first frame.
bool StartSequencer(Synth* s) {
  s->sequencer = new_fluid_sequencer2(0);
  if (!s->sequencer) return false;
  s->destination = fluid_sequencer_register_fluidsynth(s->sequencer, s->synth);
  s->event = new_fluid_event();
  if (s->destination == FLUID_FAILED || !s->event) return false;
  fluid_event_set_source(s->event, -1);
  fluid_event_set_dest(s->event, s->destination);
  return true;
}

void* Open(const char* soundfont, double gain, const char* driver, const char* outputFile,
           char* error, int errorSize) {
  Synth* s = Start(soundfont, gain, 0, error, errorSize);
  if (!s) return nullptr;
  if (!StartSequencer(s)) {
    Say(error, errorSize, "the synthesizer's sequencer cannot start");
    Release(s);
    return nullptr;
  }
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

// A message of a synthesizer that has been given a time goes in its event
// to the sequencer, for that time; any other sounds at once.
void Schedule(Synth* s) {
  fluid_sequencer_send_at(s->sequencer, s->event, s->tick, 1);
}

void ProgramChange(void* synth, int channel, int program) {
  Synth* s = static_cast<Synth*>(synth);
  if (!s->timed) {
    fluid_synth_program_change(s->synth, channel, program);
    return;
  }
  fluid_event_program_change(s->event, channel, program);
  Schedule(s);
}

void NoteOn(void* synth, int channel, int note, int velocity) {
  Synth* s = static_cast<Synth*>(synth);
  if (!s->timed) {
    fluid_synth_noteon(s->synth, channel, note, velocity);
    return;
  }
  fluid_event_noteon(s->event, channel, static_cast<short>(note), static_cast<short>(velocity));
  Schedule(s);
}

void NoteOff(void* synth, int channel, int note) {
  Synth* s = static_cast<Synth*>(synth);
  if (!s->timed) {
    fluid_synth_noteoff(s->synth, channel, note);
    return;
  }
  fluid_event_noteoff(s->event, channel, static_cast<short>(note));
  Schedule(s);
}

void ControlChange(void* synth, int channel, int number, int value) {
  Synth* s = static_cast<Synth*>(synth);
  if (!s->timed) {
    fluid_synth_cc(s->synth, channel, number, value);
    return;
  }
  fluid_event_control_change(s->event, channel, static_cast<short>(number), value);
  Schedule(s);
}

long long AudioTimeUs(void* synth) {
  Synth* s = static_cast<Synth*>(synth);
  return s->sequencer ? 1000LL * fluid_sequencer_get_tick(s->sequencer) : 0;
}

void SoundAt(void* synth, long long audioUs) {
  Synth* s = static_cast<Synth*>(synth);
  if (!s->sequencer) return;
  s->timed = true;
  // The organ's times are whole milliseconds of the tick; rounded, a time
  // lands on the tick it names.
  const long long ms = std::max<long long>(0, (audioUs + 500) / 1000) + s->latencyMs;
  s->tick = static_cast<unsigned int>(ms);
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

// libsndfile's virtual file on the program's sink. Nothing is read back.
sf_count_t SinkLength(void* user) {
  const TunewerkSoundSink& k = static_cast<SoundOut*>(user)->sink;
  return k.Length(k.User);
}

sf_count_t SinkSeek(sf_count_t offset, int whence, void* user) {
  const TunewerkSoundSink& k = static_cast<SoundOut*>(user)->sink;
  const sf_count_t base = whence == SEEK_CUR   ? k.Tell(k.User)
                          : whence == SEEK_END ? k.Length(k.User)
                                               : 0;
  const sf_count_t place = base + offset;
  if (place < 0 || place > k.Length(k.User) || !k.Seek(k.User, place)) return -1;
  return place;
}

sf_count_t SinkRead(void*, sf_count_t, void*) {
  return 0;
}

sf_count_t SinkWrite(const void* bytes, sf_count_t count, void* user) {
  const TunewerkSoundSink& k = static_cast<SoundOut*>(user)->sink;
  return k.Write(k.User, bytes, count) ? count : 0;
}

sf_count_t SinkTell(void* user) {
  const TunewerkSoundSink& k = static_cast<SoundOut*>(user)->sink;
  return k.Tell(k.User);
}

bool SoundFormat(const char* type, int& format) {
  if (std::strcmp(type, "flac") == 0)
    format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  else if (std::strcmp(type, "ogg") == 0)
    format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  else
    return false;
  return true;
}

SF_INFO SoundInfo(int format, int sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = format;
  return info;
}

int SoundFileTypeSupported(const char* type) {
  int format = 0;
  if (!SoundFormat(type, format)) return 0;
  SF_INFO info = SoundInfo(format, 44100);
  return sf_format_check(&info) ? 1 : 0;
}

void* OpenSoundFile(const TunewerkSoundSink* sink, const char* type, int sampleRate, char* error,
                    int errorSize) {
  int format = 0;
  if (!SoundFormat(type, format)) {
    Say(error, errorSize, std::string("no sound files of type ") + type);
    return nullptr;
  }
  SoundOut* out = new SoundOut;
  out->sink = *sink;
  static SF_VIRTUAL_IO io = {SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
  SF_INFO info = SoundInfo(format, sampleRate);
  out->file = sf_open_virtual(&io, SFM_WRITE, &info, out);
  if (!out->file) {
    Say(error, errorSize,
        std::string("a ") + type + " file cannot be written: " + sf_strerror(nullptr));
    delete out;
    return nullptr;
  }
  return out;
}

int WriteSoundFrames(void* file, const short* frames, int count) {
  return sf_writef_short(static_cast<SoundOut*>(file)->file, frames, count) == count;
}

int CloseSoundFile(void* file) {
  SoundOut* out = static_cast<SoundOut*>(file);
  const bool closed = sf_close(out->file) == 0;
  delete out;
  return closed ? 1 : 0;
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
  // What was given its time while the sound was gone would sound late, in
  // the middle of the next play.
  if (s->sequencer) fluid_sequencer_remove_events(s->sequencer, -1, -1, -1);
  for (int channel = 0; channel < 16; ++channel) fluid_synth_all_notes_off(s->synth, channel);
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
    .AudioTimeUs = AudioTimeUs,
    .SoundAt = SoundAt,
    .OpenOffline = OpenOffline,
    .WriteFloat = WriteFloat,
    .SoundFileTypeSupported = SoundFileTypeSupported,
    .OpenSoundFile = OpenSoundFile,
    .WriteSoundFrames = WriteSoundFrames,
    .CloseSoundFile = CloseSoundFile,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TunewerkSynthApi* TunewerkSynthEntry() {
  return &kApi;
}
