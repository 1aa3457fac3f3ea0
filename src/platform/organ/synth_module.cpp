// Finding and loading tunewerk-synth.so beside the program, and the
// soundfont and audio driver it is started with.
#include "platform/organ/synth_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

 private:
  const TunewerkSynthApi* api_;
  void* synth_;
};

bool gTried = false;
ModuleSynth* gSynth = nullptr;

std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

const char* FindSoundfont() {
  for (const char* path : kSoundfonts)
    if (access(path, R_OK) == 0) return path;
  return nullptr;
}

void Silent(const std::string& why) {
  std::fprintf(stderr, "tunewerk: the virtual organ plays silently: %s\n", why.c_str());
}

ModuleSynth* Load() {
  const std::string modulePath = ProgramFolder() + "/" + kModuleName;
  void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    Silent("no synthesizer module (" + modulePath + ")");
    return nullptr;
  }
  using Entry = const TunewerkSynthApi* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, "TunewerkSynthEntry"));
  const TunewerkSynthApi* api = entry ? entry() : nullptr;
  if (!api || api->Version != kSynthApiVersion) {
    Silent("the synthesizer module " + modulePath + " does not fit this program");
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
  char error[256] = "";
  void* synth = api->Open(soundfont, kChurchOrgan, dummy ? "file" : nullptr,
                          dummy ? "/dev/null" : nullptr, error, sizeof error);
  if (!synth) {
    Silent(error);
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

void CloseSynth() {
  delete gSynth;
  gSynth = nullptr;
  gTried = false;
}

}  // namespace platform
