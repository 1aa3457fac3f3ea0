// SPDX-License-Identifier: GPL-2.0-or-later
// The note map screen: which organ note each MIDI note becomes.
#pragma once

namespace midi {

// F2 on the screen: whether the conversion that follows keeps a repeated
// note repeated (as --restrike does). Kept for the run, never saved.
extern bool gRestrike;

// Runs the screen on gMidiSettings until Enter or Esc; on the way out works
// out MidiColumnBytes and saves the settings (nothing is saved when every
// entry is 0).
void EditNoteMap();

}  // namespace midi
