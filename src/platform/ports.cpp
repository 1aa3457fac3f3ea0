// SPDX-License-Identifier: GPL-2.0-or-later
// The organ interface and the template printer as byte sinks, and the
// virtual organ that stands in for the interface when no port is given.
#include "platform/ports.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_files.h"
#include "platform/organ/audio_render.h"
#include "platform/organ/midi_out.h"
#include "platform/organ/organ_clocks.h"
#include "platform/organ/synth_module.h"
#include "platform/sink_file.h"

namespace platform {

namespace {

struct Sink {
  const char* option = "";
  int fd = -1;
  bool device = false;    // a character device, which paces the bytes itself
  bool reported = false;  // a failure has been said on standard error
};

Sink gOrganSink{"--organ-port"};
Sink gPrinterSink{"--printer"};
long long gOrganBytes = 0;
bool gOrganFailed = false;
long long gPrinterBytes = 0;
VirtualOrgan gOrgan;
bool gOrganStarted = false;
VirtualOrgan gMidiOrgan;  // MIDI out: the same decoding and pacing, sent as messages
bool gMidiStarted = false;
std::string gOrganNotice;  // said once on the screen by the next play
bool gAudioLossSaid = false;

// A device that takes no byte for this long is given up by the printer (the
// print fails as not ready); the organ goes on waiting, since a byte left out
// would shift every record after it, and says so once.
constexpr long long kPrinterGiveUpMs = 20000;
constexpr long long kOrganWaitNoteMs = 5000;

long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Report(Sink& sink, const std::string& path, const std::string& what) {
  if (sink.reported) return;
  sink.reported = true;
  std::fprintf(stderr, "tunewerk: %s %s: %s\n", sink.option, path.c_str(), what.c_str());
}

}  // namespace

namespace {

// Opens the sink on first use. 0, or an errno value after the reason is said.
int Ready(Sink& sink, const std::string& path) {
  if (sink.fd >= 0) return 0;
  std::string why;
  const int fd = OpenSinkFile(path, true, why);
  if (fd < 0) {
    Report(sink, path, why);
    return -fd;
  }
  struct stat st {};
  sink.fd = fd;
  sink.device = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
  return 0;
}

// Writes every byte, waiting for a device that is busy. 0 or an errno value.
int WriteAll(Sink& sink, const std::string& path, const char* bytes, size_t count,
             long long giveUpMs) {
  long long waitingSince = -1;
  bool noted = false;
  while (count > 0) {
    const ssize_t n = write(sink.fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<size_t>(n);
      waitingSince = -1;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return errno;
    // The device is busy: wait for it a little at a time, keeping the window alive.
    const long long now = SteadyMs();
    if (waitingSince < 0) waitingSince = now;
    if (giveUpMs > 0 && now - waitingSince >= giveUpMs) return ETIMEDOUT;
    if (giveUpMs == 0 && !noted && now - waitingSince >= kOrganWaitNoteMs) {
      noted = true;
      std::fprintf(stderr, "tunewerk: %s %s has taken no byte for %lld seconds; still waiting\n",
                   sink.option, path.c_str(), kOrganWaitNoteMs / 1000);
    }
    pollfd p{sink.fd, POLLOUT, 0};
    if (poll(&p, 1, 10) <= 0) CurrentBackend().Delay(1);
  }
  return 0;
}

// The printer's DOS codes for what the kernel reports: the lp and usblp
// drivers give ENOSPC for paper out and EIO for a printer fault or off-line
// printer; ENODEV, ENXIO and EBUSY come from a device that is absent or
// taken, ETIMEDOUT from our own wait.
int PrinterCode(int error, bool device) {
  if (!device) return DosCodeFor(error, true);
  switch (error) {
    case ENOSPC:
      return 159;
    case ENODEV:
    case ENXIO:
    case EBUSY:
    case ETIMEDOUT:
      return 152;
    default:
      return 161;
  }
}

void StartOrgan(const Options& o) {
  if (gOrganStarted) return;
  gOrganStarted = true;
  gOrgan.TickUs = static_cast<long long>(o.organTickMs) * 1000;
  gOrgan.Clock = o.headless ? &BackendOrganClock() : &RealOrganClock();
  // Only the virtual organ in real time sounds; headless it only paces.
  if (o.headless || !o.organPort.empty()) return;
  gOrgan.Synth = OpenSynth();
  if (!gOrgan.Synth) {
    NoteOrganSilence(SynthSilence());
    return;
  }
  // The columns are paced on the clock the sound is played on.
  if (OrganClock* own = gOrgan.Synth->OwnClock()) gOrgan.Clock = own;
}

// The loss of the sound is said once, and again after it came back.
void NoteAudioLoss() {
  if (gOrgan.AudioLost && !gAudioLossSaid) {
    gAudioLossSaid = true;
    std::fprintf(stderr,
                 "tunewerk: the virtual organ's sound went away and cannot be opened again\n");
    NoteOrganSilence("its sound went away and cannot be opened again");
  }
  if (!gOrgan.AudioLost) gAudioLossSaid = false;
}

// A signal that ends the program while MIDI out plays turns off what
// sounds on the organ first: the notes, then All Notes Off on each channel
// used. Only plain reads of the organ's state and write(2) in here.
void OnEndingSignal(int signal) {
  static unsigned char bytes[3 * (kMidiChannels * kMidiNotes + kMidiChannels)];
  int count = 0;
  for (int i = 0; i < kMidiChannels * kMidiNotes; ++i) {
    if (!gMidiOrgan.Sounding[static_cast<size_t>(i)]) continue;
    bytes[count++] = static_cast<unsigned char>(0x80 | (i / kMidiNotes));
    bytes[count++] = static_cast<unsigned char>(i % kMidiNotes);
    bytes[count++] = 0;
  }
  for (int c = 0; c < kMidiChannels; ++c) {
    if (!(gMidiOrgan.ChannelsUsed & (1u << c))) continue;
    bytes[count++] = static_cast<unsigned char>(0xB0 | c);
    bytes[count++] = 123;
    bytes[count++] = 0;
  }
  MidiOutEmergency(bytes, count);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void StartMidiOrgan(const Options& o) {
  if (gMidiStarted) return;
  gMidiStarted = true;
  gMidiOrgan.TickUs = static_cast<long long>(o.organTickMs) * 1000;
  gMidiOrgan.Clock = o.headless ? &BackendOrganClock() : &RealOrganClock();
  gMidiOrgan.MidiOut = true;
  gMidiOrgan.Synth = &MidiOutSynth();
}

}  // namespace

void SetOrganLayout(const OrganLayout& layout) {
  ChangeOrganLayout(gOrgan, layout);
  ChangeOrganLayout(gMidiOrgan, layout);
  SetRenderLayout(layout);
}

uint8_t OrganPortSend(uint8_t byte) {
  const Options& o = GetOptions();
  uint8_t status = 0x90;  // not busy, selected
  // A render takes the bytes as fast as it can, and nothing goes to the organ.
  if (Rendering()) {
    RenderByte(byte);
    return status;
  }
  if (MidiOutOpen()) {
    StartMidiOrgan(o);
    TakeOrganByte(gMidiOrgan, byte);
    ++gOrganBytes;
    return status;
  }
  if (!o.organPort.empty()) {
    const char c = static_cast<char>(byte);
    int error = Ready(gOrganSink, o.organPort);
    if (error == 0) error = WriteAll(gOrganSink, o.organPort, &c, 1, 0);
    if (error != 0) {
      gOrganFailed = true;
      Report(gOrganSink, o.organPort, std::strerror(error));
      status = error == ENOSPC ? 0x29 : 0x09;  // out of paper, I/O error, time-out
    }
  }
  if (o.headless || o.organPort.empty()) {
    StartOrgan(o);
    TakeOrganByte(gOrgan, byte);
    NoteAudioLoss();
  }
  ++gOrganBytes;
  return status;
}

void GuardMidiOut() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void EndOrganPlay() {
  if (gMidiStarted) SilenceOrgan(gMidiOrgan);
}

long long OrganPortBytesSent() {
  return gOrganBytes;
}

bool OrganPortFailed() {
  return gOrganFailed || MidiOutFailed();
}

void OpenPrinterChannel() {}

int PrinterWrite(std::string_view bytes) {
  const std::string& path = GetOptions().printer;
  if (path.empty()) return 161;
  if (int error = Ready(gPrinterSink, path))
    return error == ENODEV || error == ENXIO || error == EBUSY ? 152 : DosCodeFor(error, true);
  const int error = WriteAll(gPrinterSink, path, bytes.data(), bytes.size(), kPrinterGiveUpMs);
  return error == 0 ? 0 : PrinterCode(error, gPrinterSink.device);
}

bool PortPathsUsable(const Options& options, std::string& why) {
  if (!SinkPathUsable("--organ-port", options.organPort, options, false, why) ||
      !SinkPathUsable("--printer", options.printer, options, false, why))
    return false;
  // MIDI out's file is started afresh by its first byte as a port's is; a
  // new one may have a MIDI file's name (organ.mid), one that is there not.
  // A target that is neither a file nor a new name MIDI out names itself.
  const bool midiFile = !options.organMidi.empty() && options.organMidi.rfind("seq:", 0) != 0;
  struct stat midi {};
  if (midiFile &&
      (stat(options.organMidi.c_str(), &midi) == 0 ? S_ISREG(midi.st_mode) : errno == ENOENT) &&
      !SinkPathUsable("--organ-midi", options.organMidi, options, true, why))
    return false;
  // Two names of one file (not a device, which both may share), or one new file twice.
  auto oneFile = [](const std::string& a, const std::string& b) {
    struct stat st {};
    return !a.empty() && !b.empty() &&
           (stat(a.c_str(), &st) == 0 ? S_ISREG(st.st_mode) && SameFile(a, b)
                                      : std::filesystem::absolute(a).lexically_normal() ==
                                            std::filesystem::absolute(b).lexically_normal());
  };
  if (midiFile && oneFile(options.organMidi, options.printer)) {
    why = "--organ-midi and --printer are the same file " + options.printer +
          ": each would empty it for its own bytes";
    return false;
  }
  if (oneFile(options.organPort, options.printer)) {
    why = "--organ-port and --printer are the same file " + options.printer +
          ": each would empty it for its own bytes";
    return false;
  }
  return true;
}

void AddPrinterBytes(long long count) {
  gPrinterBytes += count;
}
long long PrinterBytesSent() {
  return gPrinterBytes;
}

std::string TakeOrganNotice() {
  return std::exchange(gOrganNotice, std::string());
}

void NoteOrganSilence(const std::string& why) {
  gOrganNotice = "The virtual organ plays silently: " + why;
}

void ClosePorts() {
  SilenceOrgan(gOrgan);
  CloseSynth();
  SilenceOrgan(gMidiOrgan);
  CloseMidiOut();
  gMidiOrgan = VirtualOrgan{};
  gMidiStarted = false;
  AbandonRender();
  for (Sink* sink : {&gOrganSink, &gPrinterSink}) {
    if (sink->fd >= 0) close(sink->fd);
    *sink = Sink{sink->option};
  }
  gOrgan = VirtualOrgan{};
  gOrganStarted = false;
  gOrganNotice.clear();
  gAudioLossSaid = false;
  gOrganBytes = 0;
  gOrganFailed = false;
  gPrinterBytes = 0;
}

}  // namespace platform
