// SPDX-License-Identifier: GPL-2.0-or-later
// Finding and loading tunewerk-synth.so beside the program, and the
// soundfont and audio driver it is started with.
#include "platform/organ/synth_module.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "platform/module_loader.h"
#include "platform/organ/organ_clocks.h"

namespace platform {

namespace {

constexpr const char* kModuleName = "tunewerk-synth.so";

// The General MIDI soundfonts of the Debian packages timgm6mb-soundfont and
// fluid-soundfont-gm; the small one first, as it loads fastest.
constexpr const char* kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// The synthesizer of the virtual organ, on an audio output that can go away,
// whose own clock paces the organ and times each message.
class ModuleSynth : public ApiSynth {
 public:
  ModuleSynth(const TunewerkSynthApi* api, void* synth)
      : ApiSynth(api, synth),
        clock_([this] { return api_->AudioTimeUs(synth_); },
               [] { return RealOrganClock().NowUs(); }) {}
  bool AudioAlive() override { return api_->AudioAlive(synth_) != 0; }
  bool ReopenAudio() override {
    char error[256] = "";
    return api_->ReopenAudio(synth_, error, sizeof error) != 0;
  }
  OrganClock* OwnClock() override { return &clock_; }
  void SoundAt(long long us) override { api_->SoundAt(synth_, clock_.AudioUsOf(us)); }

 private:
  AudioOrganClock clock_;
};

bool gTried = false;
OrganSynth* gSynth = nullptr;
SynthVoice gVoice;
std::string gSilence;

void Silent(const std::string& why) {
  gSilence = why;
  std::fprintf(stderr, "tunewerk: the virtual organ plays silently: %s\n", why.c_str());
}

bool Readable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

constexpr const char* kUnreadable = "is not a file that can be read";

std::string SoundfontPath(const std::string& soundfont, const std::string& folder) {
  return soundfont.front() == '/' ? soundfont : folder + "/" + soundfont;
}

OrganSynth* Load() {
  // A dummy audio device, as the window's own sound takes it, renders and
  // throws the sound away.
  const char* sdlDriver = std::getenv("SDL_AUDIODRIVER");
  const bool dummy = sdlDriver && std::string(sdlDriver) == "dummy";
  std::string why;
  std::unique_ptr<OrganSynth> synth =
      OpenAudioSynth(dummy ? "file" : nullptr, dummy ? "/dev/null" : nullptr, why);
  if (!synth) Silent(why);
  return synth.release();
}

}  // namespace

std::unique_ptr<OrganSynth> OpenAudioSynth(const char* driver, const char* outputFile,
                                           std::string& why) {
  const TunewerkSynthApi* api = LoadSynthModule(why);
  if (!api) return nullptr;
  const std::string soundfont = FindSoundfont(why);
  if (soundfont.empty()) return nullptr;
  char openError[256] = "";
  void* synth =
      api->Open(soundfont.c_str(), gVoice.Gain, driver, outputFile, openError, sizeof openError);
  if (!synth) {
    why = openError;
    return nullptr;
  }
  return std::make_unique<ModuleSynth>(api, synth);
}

ApiSynth::~ApiSynth() {
  api_->Close(synth_);
}

void ApiSynth::ProgramChange(int channel, int program) {
  api_->ProgramChange(synth_, channel, program);
}

void ApiSynth::NoteOn(int channel, int note, int velocity) {
  api_->NoteOn(synth_, channel, note, velocity);
}

void ApiSynth::NoteOff(int channel, int note) {
  api_->NoteOff(synth_, channel, note);
}

void ApiSynth::ControlChange(int channel, int number, int value) {
  api_->ControlChange(synth_, channel, number, value);
}

void SetSynthVoice(const SynthVoice& voice) {
  gVoice = voice;
}

const SynthVoice& CurrentSynthVoice() {
  return gVoice;
}

const TunewerkSynthApi* LoadSynthModule(std::string& why) {
  using Entry = const TunewerkSynthApi* (*)();
  auto entry = reinterpret_cast<Entry>(OpenModuleEntry(kModuleName, "TunewerkSynthEntry", why));
  if (!entry) return nullptr;
  const TunewerkSynthApi* api = entry();
  if (!api || api->Version != kSynthApiVersion) {
    why = std::string("the synthesizer module ") + kModuleName + " does not fit this program";
    return nullptr;
  }
  return api;
}

std::string FindSoundfont(std::string& why) {
  if (!gVoice.Soundfont.empty()) {
    const std::string path = SoundfontPath(gVoice.Soundfont, WorkingFolder());
    if (Readable(path)) return path;
    why = "the soundfont " + gVoice.Soundfont + " of TUNEWERK.INI " + kUnreadable;
    return {};
  }
  for (const char* path : kSoundfonts)
    if (Readable(path)) return path;
  why = "no General MIDI soundfont (install timgm6mb-soundfont or fluid-soundfont-gm)";
  return {};
}

std::string SoundfontRefusal(const std::string& soundfont, const std::string& folder) {
  if (soundfont.empty()) return {};
  const std::string path = SoundfontPath(soundfont, folder);
  if (!Readable(path)) return kUnreadable;
  std::string why;
  const TunewerkSynthApi* api = LoadSynthModule(why);
  if (!api) return {};
  // Any rate and gain: only whether the soundfont loads is asked.
  char error[256] = "";
  void* synth = api->OpenOffline(path.c_str(), -1, 44100, error, sizeof error);
  if (!synth) return "is not a soundfont that the synthesizer can load";
  api->Close(synth);
  return {};
}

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
