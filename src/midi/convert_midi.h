// MIDI conversion from the main menu's C.
#pragma once

namespace midi {

void ConvertMidi();

}  // namespace midi
