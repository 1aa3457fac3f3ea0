// What the synthesizer module gives the program: a plain C table, so that
// the module (and FluidSynth behind it) is loaded only when the virtual
// organ first plays.
#pragma once

extern "C" {

constexpr int kSynthApiVersion = 2;

struct TunewerkSynthApi {
  int Version;
  // Starts a synthesizer with the soundfont on the GM program (0 to 127)
  // and an audio output. `driver` names one FluidSynth audio driver, or is
  // null to try the usual ones; `outputFile` is where the "file" driver
  // writes. Null, with the reason in `error`, when it cannot sound.
  void* (*Open)(const char* soundfont, int program, const char* driver, const char* outputFile,
                char* error, int errorSize);
  void (*NoteOn)(void* synth, int note, int velocity);
  void (*NoteOff)(void* synth, int note);
  void (*Close)(void* synth);
  // 0 once the audio output has stopped taking sound (its server went away);
  // outputs that cannot tell are always taken as alive.
  int (*AudioAlive)(void* synth);
  // A new audio output for the synthesizer; 0, with the reason, when there is none.
  int (*ReopenAudio)(void* synth, char* error, int errorSize);
};

// The module's one exported symbol.
const TunewerkSynthApi* TunewerkSynthEntry();
}
