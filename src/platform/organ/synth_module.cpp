// Finding and loading tunewerk-synth.so beside the program, and the
// soundfont and audio driver it is started with.
#include "platform/organ/synth_module.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/module_loader.h"
#include "platform/organ/synth_api.h"

namespace platform {

namespace {

constexpr const char* kModuleName = "tunewerk-synth.so";
constexpr int kChurchOrgan = 19;  // General MIDI program 20, counted from 0
constexpr int kVelocity = 100;

// The General MIDI soundfonts of the Debian packages timgm6mb-soundfont and
// fluid-soundfont-gm; the small one first, as it loads fastest.
constexpr const char* kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

class ModuleSynth : public OrganSynth {
 public:
  ModuleSynth(const TunewerkSynthApi* api, void* synth) : api_(api), synth_(synth) {}
  ~ModuleSynth() override { api_->Close(synth_); }
  void NoteOn(int note) override { api_->NoteOn(synth_, note, kVelocity); }
  void NoteOff(int note) override { api_->NoteOff(synth_, note); }
  bool AudioAlive() override { return api_->AudioAlive(synth_) != 0; }
  bool ReopenAudio() override {
    char error[256] = "";
    return api_->ReopenAudio(synth_, error, sizeof error) != 0;
  }

 private:
  const TunewerkSynthApi* api_;
  void* synth_;
};

bool gTried = false;
ModuleSynth* gSynth = nullptr;
std::string gSilence;

const char* FindSoundfont() {
  for (const char* path : kSoundfonts)
    if (access(path, R_OK) == 0) return path;
  return nullptr;
}

void Silent(const std::string& why) {
  gSilence = why;
  std::fprintf(stderr, "tunewerk: the virtual organ plays silently: %s\n", why.c_str());
}

ModuleSynth* Load() {
  std::string error;
  using Entry = const TunewerkSynthApi* (*)();
  auto entry = reinterpret_cast<Entry>(OpenModuleEntry(kModuleName, "TunewerkSynthEntry", error));
  if (!entry) {
    Silent(error);
    return nullptr;
  }
  const TunewerkSynthApi* api = entry();
  if (!api || api->Version != kSynthApiVersion) {
    Silent(std::string("the synthesizer module ") + kModuleName + " does not fit this program");
    return nullptr;
  }
  const char* soundfont = FindSoundfont();
  if (!soundfont) {
    Silent("no General MIDI soundfont (install timgm6mb-soundfont or fluid-soundfont-gm)");
    return nullptr;
  }
  // A dummy audio device, as the window's own sound takes it, renders and
  // throws the sound away.
  const char* sdlDriver = std::getenv("SDL_AUDIODRIVER");
  const bool dummy = sdlDriver && std::string(sdlDriver) == "dummy";
  char openError[256] = "";
  void* synth = api->Open(soundfont, kChurchOrgan, dummy ? "file" : nullptr,
                          dummy ? "/dev/null" : nullptr, openError, sizeof openError);
  if (!synth) {
    Silent(openError);
    return nullptr;
  }
  return new ModuleSynth(api, synth);
}

}  // namespace

OrganSynth* OpenSynth() {
  if (!gTried) {
    gTried = true;
    gSynth = Load();
  }
  return gSynth;
}

std::string SynthSilence() {
  return gSilence;
}

void CloseSynth() {
  delete gSynth;
  gSynth = nullptr;
  gTried = false;
}

}  // namespace platform
