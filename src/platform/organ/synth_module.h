// SPDX-License-Identifier: GPL-2.0-or-later
// The synthesizer behind the virtual organ and the audio render, loaded from
// the module beside the program when it is first needed.
#pragma once
#include <memory>
#include <string>

#include "platform/organ/synth_api.h"
#include "platform/organ/virtual_organ.h"

namespace platform {

// The voice the synthesizer starts with: a soundfont (empty: the Debian
// General MIDI soundfont that is found; a relative path lies in the working
// folder) and a gain (below 0: the synthesizer's own).
struct SynthVoice {
  std::string Soundfont;
  double Gain = -1;
  bool operator==(const SynthVoice&) const = default;
};

// A synthesizer the module's table opened: the organ's notes go to it, and it
// is closed with the object. Handle is what the table's calls take.
class ApiSynth : public OrganSynth {
 public:
  ApiSynth(const TunewerkSynthApi* api, void* synth) : api_(api), synth_(synth) {}
  ~ApiSynth() override;
  ApiSynth(const ApiSynth&) = delete;
  ApiSynth& operator=(const ApiSynth&) = delete;
  void ProgramChange(int channel, int program) override;
  void NoteOn(int channel, int note, int velocity) override;
  void NoteOff(int channel, int note) override;
  void ControlChange(int channel, int number, int value) override;
  void* Handle() const { return synth_; }

 protected:
  const TunewerkSynthApi* api_;
  void* synth_;
};

// For the synthesizers started from now on.
void SetSynthVoice(const SynthVoice& voice);
const SynthVoice& CurrentSynthVoice();

// Loads the module, a soundfont and an audio output on the first call; null
// (and one line on standard error, once) when any of them is missing, and
// the organ then paces silently.
OrganSynth* OpenSynth();
void CloseSynth();  // notes off, the audio output closed; the module stays loaded
// Why the last OpenSynth gave null, in a few words ("no audio device").
std::string SynthSilence();

// A synthesizer of the current voice on an audio output, paced by the
// output's own clock: `driver` names one FluidSynth audio driver (null: the
// usual ones), `outputFile` is where the "file" driver writes. Null with
// the reason.
std::unique_ptr<OrganSynth> OpenAudioSynth(const char* driver, const char* outputFile,
                                           std::string& why);

// The module's table, loaded once; null with the reason.
const TunewerkSynthApi* LoadSynthModule(std::string& why);
// The soundfont of the current voice; empty with the reason.
std::string FindSoundfont(std::string& why);
// Why the synthesizer would refuse a soundfont that a profile names (a
// relative name lies in folder): "is not a file that can be read", "is not
// a soundfont that the synthesizer can load"; empty when it loads, or when
// there is no synthesizer module to ask. The check of FindSoundfont and of
// the synthesizer's start, as a render makes them.
std::string SoundfontRefusal(const std::string& soundfont, const std::string& folder);

}  // namespace platform
