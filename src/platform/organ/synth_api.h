// What the synthesizer module gives the program: a plain C table, so that
// the module (and FluidSynth behind it) is loaded only when the virtual
// organ first plays or a tune is rendered.
#pragma once

extern "C" {

constexpr int kSynthApiVersion = 3;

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
  int (*ReopenAudio)(void* synth, char* error, int errorSize);

  // A synthesizer without an audio output, rendered on demand at sampleRate
  // in blocks of 64 frames.
  void* (*OpenOffline)(const char* soundfont, double gain, int sampleRate, char* error,
                       int errorSize);
  // The next `frames` frames, one buffer a side.
  void (*WriteFloat)(void* synth, int frames, float* left, float* right);
  // FluidSynth's file renderer on an offline synthesizer, for the file types
  // of its build ("flac", "oga", ...): whether the type is there; the
  // renderer writing to `path`; one block (64 frames) rendered into the
  // file, 0 when it failed; the file finished and closed.
  int (*FileTypeSupported)(const char* type);
  void* (*OpenFile)(void* synth, const char* path, const char* type, char* error, int errorSize);
  int (*FileBlock)(void* file);
  void (*CloseFile)(void* file);
};

// The module's one exported symbol.
const TunewerkSynthApi* TunewerkSynthEntry();
}
