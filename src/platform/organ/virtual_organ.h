// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual organ: it takes the column records as the organ interface
// does, holds each column for its duration in interface clock ticks and
// sounds the column's notes and controls on a synthesizer, paced on a clock.
// The same decoding and pacing drive MIDI out, which sends what each used
// position is mapped to instead of voicing registers and drums.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kWireBitsMax = 120;  // used positions a column record can carry
constexpr int kMidiNotes = 128;
constexpr int kMidiChannels = 16;
constexpr int kPercussionChannel = 9;  // General MIDI channel 10, counted from 0
constexpr int kNoteVelocity = 100;

enum class PositionRole : uint8_t { Silent, Note, Register, Drum };

// What one used position is. MIDI out sounds it as the virtual organ does,
// unless it is a control with a MIDI mapping of its own.
struct PositionVoice {
  PositionRole Role = PositionRole::Silent;
  int16_t Note = -1;     // a note's MIDI note (-1: outside the MIDI range), a drum's GM note
  int16_t Program = -1;  // a register's GM program; -1: the voice's
  int LengthUs = 0;      // a drum's stroke
  // A control's own mapping on MIDI out, in place of its role: a note
  // (channel, number, velocity On) or a controller (channel, number, value
  // On when on and Off when off); Channel -1: none.
  bool MidiController = false;
  int8_t MidiChannel = -1;  // 0 to 15
  int16_t MidiNumber = 0;
  int16_t MidiOn = kNoteVelocity;
  int16_t MidiOff = 0;
  bool operator==(const PositionVoice&) const = default;
};

// How the records of the organ in use are laid out: N data bytes behind the
// duration byte, and what each used position (bit k of the packed column,
// from 0) is.
struct OrganLayout {
  int PortBytes = 0;  // N; 0 while no organ is known, when records are not decoded
  std::array<PositionVoice, kWireBitsMax> Positions{};
  int VoiceProgram = 19;        // the notes' program while no register is on (church organ)
  int8_t MidiVoiceChannel = 0;  // MIDI out: the notes' channel, which has the voice's program
  bool operator==(const OrganLayout&) const = default;
};

// A control sent by MIDI out as its own mapping, not as what it sounds.
inline bool MidiMapped(const PositionVoice& v) {
  return v.Role != PositionRole::Note && v.MidiChannel >= 0;
}

// The used notes that MIDI cannot carry (outside its notes 0 to 127).
int NotesOutsideMidi(const OrganLayout& layout);

// The virtual organ's time, in microseconds on a monotonic scale.
struct OrganClock {
  virtual ~OrganClock() = default;
  virtual long long NowUs() = 0;
  // Returns at `when`, or earlier when the play has been told to stop.
  virtual void WaitUntilUs(long long when) = 0;
};

// MIDI messages, channels counted from 0.
struct OrganSynth {
  virtual ~OrganSynth() = default;
  virtual void ProgramChange(int channel, int program) = 0;
  virtual void NoteOn(int channel, int note, int velocity) = 0;
  virtual void NoteOff(int channel, int note) = 0;
  virtual void ControlChange(int channel, int number, int value) = 0;
  // False once the audio output has stopped taking sound (the sound server
  // went away); ReopenAudio opens it again, false when it cannot.
  virtual bool AudioAlive() { return true; }
  virtual bool ReopenAudio() { return false; }
  // A synthesizer whose sound goes out on a clock of its own (an audio
  // output's) gives that clock, and the organ is paced on it; it is told
  // before the messages of a moment when on that clock they sound, and
  // sounds them then, however late they were given. Others sound each
  // message as it comes.
  virtual OrganClock* OwnClock() { return nullptr; }
  virtual void SoundAt(long long) {}
};

// A record that is complete no later than this after the end of the column
// held keeps the schedule; a later one finds the organ run dry, and the
// schedule starts afresh from it, as the interface would.
constexpr long long kLateSlackUs = 5000;

// A drum stroke that sounds until its end.
struct DrumStroke {
  long long EndUs = 0;
  int Note = 0;
};

struct VirtualOrgan {
  OrganLayout Layout;
  long long TickUs = 10000;
  OrganClock* Clock = nullptr;
  OrganSynth* Synth = nullptr;  // none: the organ paces silently
  // MIDI out: the notes on the layout's MIDI channel, the controls with a
  // mapping of their own sent so; the programs sent again at every play.
  bool MidiOut = false;

  std::array<uint8_t, 16> Record{};  // the record being received
  int Received = 0;
  std::bitset<kWireBitsMax> On;  // the used positions of the column held
  // What sounds: a note on a channel (bit channel * 128 + note).
  std::bitset<kMidiChannels * kMidiNotes> Sounding;
  std::array<int16_t, kMidiChannels> Programs;  // sent to the synthesizer; -1 none yet
  std::vector<DrumStroke> Strokes;              // drum strokes not yet ended
  uint16_t ChannelsUsed = 0;                    // a bit for each channel a message went on
  bool Holding = false;                         // a column is held until HoldEndUs
  long long HoldEndUs = 0;
  long long OnsetUs = 0;  // when the column last begun was due
  long long Columns = 0;  // columns begun
  // The audio output went away and could not be opened again at the start
  // of a play; it is tried again at the start of the next one.
  bool AudioLost = false;

  VirtualOrgan() { Programs.fill(-1); }
};

// One byte from the port. The last byte of a record returns when its column
// begins: after the column before it has been held for its whole duration,
// which is how the interface's handshake holds the sender back.
void TakeOrganByte(VirtualOrgan& organ, uint8_t byte);

// A new layout; a record half received is dropped.
void ChangeOrganLayout(VirtualOrgan& organ, const OrganLayout& layout);

// Waits until whenUs (the end of the column held, or later), ending the drum
// strokes that fall due on the way.
void WaitOrganUntil(VirtualOrgan& organ, long long whenUs);

// Every sounding note off, the drum strokes ended, the controllers of the
// controls mapped to them set to their off values (the end of a tune).
void ReleaseOrgan(VirtualOrgan& organ);

// What ReleaseOrgan turns off, then All Notes Off on each channel that was
// used (the end of a run, a stop, an abort).
void SilenceOrgan(VirtualOrgan& organ);

// The channel of each register program and of the voice: the voice on
// channel 0 (MIDI out: the notes' channel), the registers' programs on the
// free channels from the lowest in the order of their positions, never on
// the percussion channel (nor, on MIDI out, on a channel that a control's
// own mapping uses; such a control is no register there). Programs beyond
// the channels there are sound on the voice's channel.
std::array<int16_t, kMidiChannels> ChannelPrograms(const OrganLayout& layout, bool midiOut = false);

}  // namespace platform
