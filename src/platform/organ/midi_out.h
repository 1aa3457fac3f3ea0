// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI out: the organ played by MIDI messages instead of the byte stream,
// to a raw MIDI device, a file that collects the bytes, or an ALSA
// sequencer port ("seq:CLIENT:PORT").
#pragma once
#include <string>

#include "platform/organ/virtual_organ.h"

namespace platform {

// The target of --organ-midi, checked at start-up: a device or a sequencer
// port is opened at once, a file (a regular file, or a new one in an
// existing folder) only when its first byte is sent, and started afresh
// then. A terminal (a serial MIDI adapter) is set raw, so that its driver
// adds and changes no byte. False with the reason.
bool OpenMidiOut(const std::string& target, std::string& why);
bool MidiOutOpen();

// The speed of a terminal target, from the organ profile; 0 leaves the
// line as it is, and any other target ignores it. A line that cannot be
// set fails MIDI out.
void SetMidiOutSpeed(int baud);

// The messages as bytes to the target: status byte and data bytes, nothing
// added. A failing write is said once on standard error, and nothing more
// is sent in the run.
OrganSynth& MidiOutSynth();
// Whether MIDI out has failed (a write, the sequencer, the line's speed).
bool MidiOutFailed();

// Said once for a play: on standard error as "--organ-midi TARGET: text".
void SayMidiOut(const std::string& text);

void CloseMidiOut();

// From a signal handler: the bytes written to the target at once, as they
// are (only write(2) on a device or file; the sequencer's send).
void MidiOutEmergency(const unsigned char* bytes, int count);

}  // namespace platform
