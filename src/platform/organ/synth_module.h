// The synthesizer behind the virtual organ, loaded from the module beside
// the program when it is first needed.
#pragma once
#include <string>

#include "platform/organ/virtual_organ.h"

namespace platform {

// Loads the module, a soundfont and an audio output on the first call; null
// (and one line on standard error, once) when any of them is missing, and
// the organ then paces silently.
OrganSynth* OpenSynth();
void CloseSynth();  // notes off, the audio output closed; the module stays loaded
// Why the last OpenSynth gave null, in a few words ("no audio device").
std::string SynthSilence();

}  // namespace platform
