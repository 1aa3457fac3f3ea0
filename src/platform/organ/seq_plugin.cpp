// SPDX-License-Identifier: GPL-2.0-or-later
// The ALSA sequencer module (tunewerk-seq.so): MIDI out to a sequencer
// port, such as a software organ on the same machine, behind the table of
// seq_api.h.
#include <alsa/asoundlib.h>

#include <cstdio>
#include <string>

#include "platform/organ/seq_api.h"

namespace {

struct Seq {
  snd_seq_t* seq = nullptr;
  snd_midi_event_t* encoder = nullptr;
  int port = -1;
  snd_seq_addr_t dest{};
};

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void Release(Seq* s) {
  if (s->encoder) snd_midi_event_free(s->encoder);
  if (s->seq) snd_seq_close(s->seq);
  delete s;
}

void* Open(const char* address, char* error, int errorSize) {
  snd_lib_error_set_handler(QuietAlsa);
  auto say = [&](const std::string& text) {
    std::snprintf(error, static_cast<size_t>(errorSize), "%s", text.c_str());
  };
  Seq* s = new Seq;
  if (int e = snd_seq_open(&s->seq, "default", SND_SEQ_OPEN_OUTPUT, 0); e < 0) {
    say(std::string("the ALSA sequencer cannot be opened: ") + snd_strerror(e));
    s->seq = nullptr;
    Release(s);
    return nullptr;
  }
  snd_seq_set_client_name(s->seq, "TUNEWERK");
  s->port = snd_seq_create_simple_port(
      s->seq, "organ", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (s->port < 0) {
    say(std::string("no sequencer port: ") + snd_strerror(s->port));
    Release(s);
    return nullptr;
  }
  if (int e = snd_seq_parse_address(s->seq, &s->dest, address); e < 0) {
    say(std::string("no sequencer port ") + address + ": " + snd_strerror(e));
    Release(s);
    return nullptr;
  }
  if (int e = snd_seq_connect_to(s->seq, s->port, s->dest.client, s->dest.port); e < 0) {
    say(std::string("the sequencer port ") + address + " cannot be reached: " + snd_strerror(e));
    Release(s);
    return nullptr;
  }
  if (snd_midi_event_new(16, &s->encoder) < 0) {
    say("no MIDI event encoder");
    Release(s);
    return nullptr;
  }
  snd_midi_event_no_status(s->encoder, 1);
  return s;
}

int Send(void* seq, const unsigned char* message, int count) {
  Seq* s = static_cast<Seq*>(seq);
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  snd_midi_event_reset_encode(s->encoder);
  if (snd_midi_event_encode(s->encoder, message, count, &ev) != count ||
      ev.type == SND_SEQ_EVENT_NONE)
    return 0;
  snd_seq_ev_set_source(&ev, static_cast<unsigned char>(s->port));
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  return snd_seq_event_output_direct(s->seq, &ev) >= 0 ? 1 : 0;
}

void Close(void* seq) {
  Seq* s = static_cast<Seq*>(seq);
  snd_seq_drain_output(s->seq);
  Release(s);
}

const TunewerkSeqApi kApi = {.Version = kSeqApiVersion, .Open = Open, .Send = Send, .Close = Close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TunewerkSeqApi* TunewerkSeqEntry() {
  return &kApi;
}
