// SPDX-License-Identifier: GPL-2.0-or-later
// The two devices on the first parallel port: the organ interface, which
// takes column records byte by byte, and the template printer. Each is a
// byte sink on a character device (a printer-class device does the port
// handshake) or on a regular file that collects the bytes, opened when its
// first byte is written and started afresh then. Without --organ-port the
// organ's sink is the virtual organ; with --organ-midi, MIDI out; while a
// tune is rendered, the render.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/organ/virtual_organ.h"
#include "platform/platform.h"

namespace platform {

// The layout of the organ's records, which the virtual organ and the
// headless pacing decode; until it is given, bytes are only passed on.
void SetOrganLayout(const OrganLayout& layout);

// Sends one byte to the organ interface; returns the printer-service status
// byte (0x90 selected and not busy when the byte went out; bit 0 time-out,
// bit 3 I/O error when it did not). Blocks as the interface's handshake
// does; headless, the record's duration advances the virtual clock.
uint8_t OrganPortSend(uint8_t byte);
long long OrganPortBytesSent();
// Whether a byte of this run could not go to the organ port, or a message
// to MIDI out (its error has been said once on standard error).
bool OrganPortFailed();
// The end of a play (its stop column sent, or an abort): MIDI out turns off
// every note that sounds and sends All Notes Off on each channel it used.
void EndOrganPlay();
// While MIDI out plays, Ctrl+C or a signal to end the program first turns
// off what sounds on the organ (a play of a command catches Ctrl+C itself).
void GuardMidiOut();

// The printer output channel: nothing is opened before the first byte.
void OpenPrinterChannel();
// Returns the DOS code of the write: 0; on a device 159 out of paper, 161
// write fault, 152 not ready; on a file the code of the disc error.
int PrinterWrite(std::string_view bytes);

// Template output so far, to the printer device or to the file that stands in
// for it: a headless run counts it, as it counts the organ port's bytes, as a
// program at work rather than one stuck polling for keys.
void AddPrinterBytes(long long count);
long long PrinterBytesSent();
// Whether the paths given for the sinks (organ port, printer, a MIDI-out
// file) can be used, as SinkPathUsable says of each, and no file given for
// two sinks at once. False with the reason.
bool PortPathsUsable(const Options& options, std::string& why);

// Why the virtual organ plays silently, said once for the screen: that it
// has no sound (no audio device, soundfont or synthesizer module), or that
// its sound went away during the run and could not be opened again. Empty
// when there is nothing new to say. NoteOrganSilence records a reason.
std::string TakeOrganNotice();
void NoteOrganSilence(const std::string& why);

void ClosePorts();

}  // namespace platform
