// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI out's targets: a character device or a file written with plain
// writes, a sequencer port through the ALSA module.
#include "platform/organ/midi_out.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/module_loader.h"
#include "platform/organ/seq_api.h"
#include "platform/organ/serial_speed.h"
#include "platform/serial_line.h"
#include "platform/sink_file.h"

namespace platform {

namespace {

constexpr const char* kSeqModule = "tunewerk-seq.so";
constexpr int kWaitGiveUpMs = 2000;  // a device that takes nothing for this long is given up

struct Target {
  std::string name;
  bool open = false;
  bool file = false;  // opened at the first byte
  int fd = -1;
  const TunewerkSeqApi* seqApi = nullptr;
  void* seq = nullptr;
  bool terminal = false;  // a serial line, set raw
  int baud = 0;           // the speed it was set to; 0: its own
  bool reported = false;  // failed, and said so: nothing more is sent
};

Target gTarget;

void Report(const std::string& what) {
  if (gTarget.reported) return;
  gTarget.reported = true;
  SayMidiOut(what);
}

void WriteBytes(const unsigned char* bytes, size_t count) {
  if (gTarget.fd < 0 && gTarget.file) {
    std::string why;
    const int fd = OpenSinkFile(gTarget.name, true, why);
    if (fd < 0) return Report(why);
    gTarget.fd = fd;
  }
  if (gTarget.fd < 0) return;
  int waitedMs = 0;
  while (count > 0) {
    const ssize_t n = write(gTarget.fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return Report(std::strerror(errno));
    if (waitedMs >= kWaitGiveUpMs) return Report("the device takes no bytes");
    pollfd p{gTarget.fd, POLLOUT, 0};
    poll(&p, 1, 10);
    waitedMs += 10;
  }
}

// After a target has failed once nothing more is sent to it, so that a
// device that takes nothing does not hold every message back.
void Message(const unsigned char* bytes, int count) {
  if (gTarget.reported) return;
  if (gTarget.seq) {
    if (!gTarget.seqApi->Send(gTarget.seq, bytes, count)) Report("the sequencer took no message");
    return;
  }
  WriteBytes(bytes, static_cast<size_t>(count));
}

unsigned char Byte(int value) {
  return static_cast<unsigned char>(value & 0x7F);
}

class MidiSink : public OrganSynth {
 public:
  void ProgramChange(int channel, int program) override {
    const unsigned char m[] = {static_cast<unsigned char>(0xC0 | channel), Byte(program)};
    Message(m, 2);
  }
  void NoteOn(int channel, int note, int velocity) override {
    const unsigned char m[] = {static_cast<unsigned char>(0x90 | channel), Byte(note),
                               Byte(velocity)};
    Message(m, 3);
  }
  void NoteOff(int channel, int note) override {
    const unsigned char m[] = {static_cast<unsigned char>(0x80 | channel), Byte(note), 0};
    Message(m, 3);
  }
  void ControlChange(int channel, int number, int value) override {
    const unsigned char m[] = {static_cast<unsigned char>(0xB0 | channel), Byte(number),
                               Byte(value)};
    Message(m, 3);
  }
};

bool OpenSeq(const std::string& address, std::string& why) {
  using Entry = const TunewerkSeqApi* (*)();
  auto entry = reinterpret_cast<Entry>(OpenModuleEntry(kSeqModule, "TunewerkSeqEntry", why));
  if (!entry) return false;
  const TunewerkSeqApi* api = entry();
  if (!api || api->Version != kSeqApiVersion) {
    why = std::string("the sequencer module ") + kSeqModule + " does not fit this program";
    return false;
  }
  char error[256] = "";
  void* seq = api->Open(address.c_str(), error, sizeof error);
  if (!seq) {
    why = error;
    return false;
  }
  gTarget.seqApi = api;
  gTarget.seq = seq;
  return true;
}

}  // namespace

bool OpenMidiOut(const std::string& target, std::string& why) {
  CloseMidiOut();
  gTarget.name = target;
  const std::string prefix = "--organ-midi " + target + ": ";
  if (target.rfind("seq:", 0) == 0) {
    const std::string address = target.substr(4);
    if (address.empty() || !OpenSeq(address, why)) {
      why = prefix + (address.empty() ? "give the sequencer port as seq:CLIENT:PORT" : why);
      return false;
    }
    gTarget.open = true;
    return true;
  }
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISCHR(st.st_mode)) {
      std::string reason;
      const int fd = OpenSinkFile(target, false, reason);
      if (fd < 0) {
        why = prefix + reason;
        return false;
      }
      if (isatty(fd) && !SetSerialRaw(fd, reason)) {
        close(fd);
        why = prefix + reason;
        return false;
      }
      gTarget.terminal = isatty(fd);
      gTarget.fd = fd;
      gTarget.open = true;
      return true;
    }
    if (!S_ISREG(st.st_mode)) {
      why = prefix + "not a MIDI device, a regular file or seq:CLIENT:PORT";
      return false;
    }
    // As the sink will find it when its first byte comes (OpenSinkFile).
    struct stat link {};
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      why = prefix + "a link to a file, not to a device: name the file itself";
      return false;
    }
    if (access(target.c_str(), W_OK) != 0) {
      why = prefix + std::strerror(errno);
      return false;
    }
  } else {
    if (errno != ENOENT) {
      why = prefix + std::strerror(errno);
      return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      why = prefix + "its folder does not exist";
      return false;
    }
  }
  gTarget.file = true;
  gTarget.open = true;
  return true;
}

bool MidiOutOpen() {
  return gTarget.open;
}

void SetMidiOutSpeed(int baud) {
  if (!gTarget.terminal || baud <= 0 || baud == gTarget.baud || gTarget.reported) return;
  std::string why;
  if (!SetSerialSpeed(gTarget.fd, baud, why))
    return Report("cannot be set to " + std::to_string(baud) + " baud: " + why);
  gTarget.baud = baud;
}

bool MidiOutFailed() {
  return gTarget.reported;
}

void SayMidiOut(const std::string& text) {
  std::fprintf(stderr, "tunewerk: --organ-midi %s: %s\n", gTarget.name.c_str(), text.c_str());
}

OrganSynth& MidiOutSynth() {
  static MidiSink sink;
  return sink;
}

void CloseMidiOut() {
  if (gTarget.fd >= 0) close(gTarget.fd);
  if (gTarget.seq) gTarget.seqApi->Close(gTarget.seq);
  gTarget = Target{};
}

void MidiOutEmergency(const unsigned char* bytes, int count) {
  if (gTarget.seq) {
    for (int i = 0; i + 3 <= count; i += 3) gTarget.seqApi->Send(gTarget.seq, bytes + i, 3);
    return;
  }
  if (gTarget.fd < 0) return;  // a file that was never started has nothing sounding
  while (count > 0) {
    const ssize_t n = write(gTarget.fd, bytes, static_cast<size_t>(count));
    if (n <= 0 && errno != EINTR && errno != EAGAIN) return;
    if (n > 0) {
      bytes += n;
      count -= static_cast<int>(n);
    }
  }
}

}  // namespace platform
