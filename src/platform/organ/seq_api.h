// SPDX-License-Identifier: GPL-2.0-or-later
// What the ALSA sequencer module gives MIDI out: a plain C table, so that
// libasound is loaded only by a run that plays to a sequencer port.
#pragma once

extern "C" {

constexpr int kSeqApiVersion = 1;

struct TunewerkSeqApi {
  int Version;
  // A sequencer client with one output port, sending to `address`
  // ("CLIENT:PORT", the client by number or name). Null, with the reason
  // in `error`, when it cannot.
  void* (*Open)(const char* address, char* error, int errorSize);
  // One complete MIDI message (status byte and its data bytes), sent at
  // once; 0 when it could not be sent.
  int (*Send)(void* seq, const unsigned char* message, int count);
  void (*Close)(void* seq);
};

// The module's one exported symbol.
const TunewerkSeqApi* TunewerkSeqEntry();
}
