// SPDX-License-Identifier: GPL-2.0-or-later
// What the synthesizer module gives the program: a plain C table, so that
// the module (and FluidSynth behind it) is loaded only when the virtual
// organ first plays or a tune is rendered.
#pragma once

extern "C" {

constexpr int kSynthApiVersion = 5;

// The gain of a voice that gives none.
constexpr double kDefaultSynthGain = 0.5;

// Where a sound file's bytes go: a file of the program's, written in order
// and, where a format fills in its header last, over bytes already written.
// Write and Seek give 0 when they failed.
struct TunewerkSoundSink {
  void* User;
  int (*Write)(void* user, const void* bytes, long long count);
  int (*Seek)(void* user, long long place);  // 0 to Length
  long long (*Tell)(void* user);
  long long (*Length)(void* user);
};

struct TunewerkSynthApi {
  int Version;
  // Starts a synthesizer with the soundfont and an audio output; gain below
  // 0 keeps the synthesizer's own. `driver` names one FluidSynth audio
  // driver, or is null to try the usual ones; `outputFile` is where the
  // "file" driver writes. Null, with the reason in `error`, when it cannot
  // sound.
  void* (*Open)(const char* soundfont, double gain, const char* driver, const char* outputFile,
                char* error, int errorSize);
  // MIDI messages, channels 0 to 15.
  void (*ProgramChange)(void* synth, int channel, int program);
  void (*NoteOn)(void* synth, int channel, int note, int velocity);
  void (*NoteOff)(void* synth, int channel, int note);
  void (*ControlChange)(void* synth, int channel, int number, int value);
  void (*Close)(void* synth);  // also for a synthesizer of OpenOffline
  // 0 once the audio output has stopped taking sound (its server went away);
  // outputs that cannot tell are always taken as alive.
  int (*AudioAlive)(void* synth);
  // A new audio output for the synthesizer; 0, with the reason, when there is none.
  // The messages still waiting for their time are dropped.
  int (*ReopenAudio)(void* synth, char* error, int errorSize);
  // The audio output's own clock: the time of the sound rendered so far, in
  // microseconds from the start of the output. It moves as the output takes
  // sound, a period of the driver at a time.
  long long (*AudioTimeUs)(void* synth);
  // The messages that follow sound at this time of AudioTimeUs, after the
  // output's constant latency: they are dispatched in the synthesizer's
  // block of 64 frames that holds it. Until it is called, and on a
  // synthesizer of OpenOffline, messages sound at once.
  void (*SoundAt)(void* synth, long long audioUs);

  // A synthesizer without an audio output, rendered on demand at sampleRate
  // in blocks of 64 frames.
  void* (*OpenOffline)(const char* soundfont, double gain, int sampleRate, char* error,
                       int errorSize);
  // The next `frames` frames, one buffer a side.
  void (*WriteFloat)(void* synth, int frames, float* left, float* right);
  // Sound files through libsndfile, which FluidSynth is built with ("flac":
  // FLAC of 16 bits, "ogg": Ogg Vorbis): whether the type can be written; a
  // writer of stereo frames at sampleRate into the sink; `count` frames
  // (left, right, left, ...) written, 0 when they could not be; the file
  // finished and the writer closed, 0 when its end could not be written.
  int (*SoundFileTypeSupported)(const char* type);
  void* (*OpenSoundFile)(const TunewerkSoundSink* sink, const char* type, int sampleRate,
                         char* error, int errorSize);
  int (*WriteSoundFrames)(void* file, const short* frames, int count);
  int (*CloseSoundFile)(void* file);
};

// The module's one exported symbol.
const TunewerkSynthApi* TunewerkSynthEntry();
}
