// MIDI conversion (not built yet).
#include "midi/convert_midi.h"

namespace midi {

void ConvertMidi() {}

}  // namespace midi
