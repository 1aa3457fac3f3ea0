// The virtual organ: it takes the column records as the organ interface
// does, holds each column for its duration in interface clock ticks and
// sounds the column's notes on a synthesizer, paced on a clock.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>

namespace platform {

constexpr int kWireBitsMax = 120;  // used positions a column record can carry
constexpr int kMidiNotes = 128;

// How the records of the organ in use are laid out: N data bytes behind the
// duration byte, and what each used position sounds.
struct OrganLayout {
  int PortBytes = 0;  // N; 0 while no organ is known, when records are not decoded
  // The MIDI note of the k-th used position (bit k of the packed column, from
  // 0); -1 for controls and notes outside the MIDI range, which stay silent.
  std::array<int16_t, kWireBitsMax> Notes;

  OrganLayout() { Notes.fill(-1); }
  bool operator==(const OrganLayout&) const = default;
};

// The virtual organ's time, in microseconds on a monotonic scale.
struct OrganClock {
  virtual ~OrganClock() = default;
  virtual long long NowUs() = 0;
  // Returns at `when`, or earlier when the play has been told to stop.
  virtual void WaitUntilUs(long long when) = 0;
};

struct OrganSynth {
  virtual ~OrganSynth() = default;
  virtual void NoteOn(int note) = 0;
  virtual void NoteOff(int note) = 0;
  // False once the audio output has stopped taking sound (the sound server
  // went away); ReopenAudio opens it again, false when it cannot.
  virtual bool AudioAlive() { return true; }
  virtual bool ReopenAudio() { return false; }
};

// A record that is complete no later than this after the end of the column
// held keeps the schedule; a later one finds the organ run dry, and the
// schedule starts afresh from it, as the interface would.
constexpr long long kLateSlackUs = 5000;

struct VirtualOrgan {
  OrganLayout Layout;
  long long TickUs = 10000;
  OrganClock* Clock = nullptr;
  OrganSynth* Synth = nullptr;  // none: the organ paces silently

  std::array<uint8_t, 16> Record{};  // the record being received
  int Received = 0;
  std::bitset<kMidiNotes> Sounding;
  bool Holding = false;  // a column is held until HoldEndUs
  long long HoldEndUs = 0;
  long long OnsetUs = 0;  // when the column last begun was due
  long long Columns = 0;  // columns begun
  // The audio output went away and could not be opened again at the start
  // of a play; it is tried again at the start of the next one.
  bool AudioLost = false;
};

// One byte from the port. The last byte of a record returns when its column
// begins: after the column before it has been held for its whole duration,
// which is how the interface's handshake holds the sender back.
void TakeOrganByte(VirtualOrgan& organ, uint8_t byte);

// A new layout; a record half received is dropped.
void ChangeOrganLayout(VirtualOrgan& organ, const OrganLayout& layout);

// Every sounding note off (the end of a run).
void SilenceOrgan(VirtualOrgan& organ);

}  // namespace platform
