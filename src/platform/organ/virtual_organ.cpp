// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual organ: records decoded with the organ's layout, columns held
// on a schedule that is kept from the due times, so that waking late never
// adds up to drift; the column's positions voiced as registers, drums and
// notes, on MIDI out too, where a control with a mapping of its own is sent so.
#include "platform/organ/virtual_organ.h"

#include <algorithm>

namespace platform {

namespace {

using SoundSet = std::bitset<kMidiChannels * kMidiNotes>;

constexpr int kAllNotesOff = 123;

std::bitset<kWireBitsMax> PositionsOf(const VirtualOrgan& organ) {
  std::bitset<kWireBitsMax> on;
  const int n = organ.Layout.PortBytes;
  // Data byte j (from 1) carries packed byte N - j.
  for (int j = 1; j <= n; ++j) {
    const int k = n - j;
    for (int b = 0; b < 8; ++b) {
      const int position = 8 * k + b;
      if ((organ.Record[j] & (1 << b)) && position < kWireBitsMax) on.set(position);
    }
  }
  return on;
}

int ChannelOf(const std::array<int16_t, kMidiChannels>& table, int program, int fallback) {
  for (int c = 0; c < kMidiChannels; ++c)
    if (table[c] == program) return c;
  return fallback;
}

void Use(VirtualOrgan& organ, int channel) {
  organ.ChannelsUsed = static_cast<uint16_t>(organ.ChannelsUsed | (1u << channel));
}

int VoiceChannelOf(const OrganLayout& layout, bool midiOut) {
  return midiOut ? std::clamp<int>(layout.MidiVoiceChannel, 0, kMidiChannels - 1) : 0;
}

// Whether a position sounds as its role says: on MIDI out a control with a
// mapping of its own is sent as that instead.
bool SoundsItsRole(const VirtualOrgan& organ, const PositionVoice& v) {
  return !(organ.MidiOut && MidiMapped(v));
}

// Calls f(channel, note) for each note of `set` on the channels of the mask
// `channels`, in order: walking only the channels that can hold a note
// keeps a column's voicing quick on the widest organ.
template <typename F>
void ForEachNote(const SoundSet& set, uint16_t channels, F f) {
  for (int c = 0; c < kMidiChannels; ++c)
    if (channels & (1u << c))
      for (int n = 0; n < kMidiNotes; ++n)
        if (set[static_cast<size_t>(c * kMidiNotes + n)]) f(c, n);
}

// What sounds while the positions `on` are held: each note on every layer,
// the layers being the channels of the registers that are on, or the
// voice's channel when none is.
SoundSet Voiced(const VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on,
                const std::array<int16_t, kMidiChannels>& table, uint16_t& layers) {
  const int voice = VoiceChannelOf(organ.Layout, organ.MidiOut);
  layers = 0;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (on[k] && v.Role == PositionRole::Register && SoundsItsRole(organ, v)) {
      const int program = v.Program >= 0 ? v.Program : organ.Layout.VoiceProgram;
      layers = static_cast<uint16_t>(layers | (1u << ChannelOf(table, program, voice)));
    }
  }
  if (layers == 0) layers = static_cast<uint16_t>(1u << voice);
  SoundSet sound;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (!on[k] || v.Role != PositionRole::Note || v.Note < 0 || v.Note >= kMidiNotes) continue;
    for (int c = 0; c < kMidiChannels; ++c)
      if (layers & (1u << c)) sound.set(c * kMidiNotes + v.Note);
  }
  return sound;
}

// The notes that controls mapped to notes hold on while they are on (MIDI
// out), and a mask of their channels.
SoundSet MappedNotes(const VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on,
                     uint16_t& channels) {
  SoundSet sound;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (!on[k] || !MidiMapped(v) || v.MidiController || v.MidiNumber < 0 ||
        v.MidiNumber >= kMidiNotes)
      continue;
    sound.set(v.MidiChannel * kMidiNotes + v.MidiNumber);
    channels = static_cast<uint16_t>(channels | (1u << v.MidiChannel));
  }
  return sound;
}

// The controllers of the mapped controls that go off (on = false) or come on.
void MappedControllers(VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on, bool comingOn) {
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (!MidiMapped(v) || !v.MidiController || organ.On[k] == on[k] || on[k] != comingOn) continue;
    if (comingOn) Use(organ, v.MidiChannel);
    organ.Synth->ControlChange(v.MidiChannel, v.MidiNumber, comingOn ? v.MidiOn : v.MidiOff);
  }
}

int VelocityOf(const VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on,
               const SoundSet& mapped, int channel, int note) {
  if (!mapped[static_cast<size_t>(channel * kMidiNotes + note)]) return kNoteVelocity;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (on[k] && MidiMapped(v) && !v.MidiController && v.MidiChannel == channel &&
        v.MidiNumber == note)
      return std::clamp<int>(v.MidiOn, 1, 127);
  }
  return kNoteVelocity;
}

// Every note that sounds went on a channel that was used.
void NotesOff(VirtualOrgan& organ, const SoundSet& off) {
  ForEachNote(off, organ.ChannelsUsed, [&](int c, int n) { organ.Synth->NoteOff(c, n); });
}

void EndStroke(VirtualOrgan& organ, size_t i) {
  if (organ.Synth) organ.Synth->NoteOff(kPercussionChannel, organ.Strokes[i].Note);
  organ.Strokes.erase(organ.Strokes.begin() + static_cast<long>(i));
}

// The strokes due by `when`, in the order they end, each at its end.
void EndStrokesDue(VirtualOrgan& organ, long long when) {
  for (;;) {
    size_t first = organ.Strokes.size();
    for (size_t i = 0; i < organ.Strokes.size(); ++i)
      if (organ.Strokes[i].EndUs <= when &&
          (first == organ.Strokes.size() || organ.Strokes[i].EndUs < organ.Strokes[first].EndUs))
        first = i;
    if (first == organ.Strokes.size()) return;
    if (organ.Synth) organ.Synth->SoundAt(organ.Strokes[first].EndUs);
    EndStroke(organ, first);
  }
}

// Every message of a column sounds at its onset, the time it was due, not
// when the program got round to it.
void Voice(VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on, long long onset) {
  OrganSynth* synth = organ.Synth;
  synth->SoundAt(onset);
  const std::array<int16_t, kMidiChannels> table = ChannelPrograms(organ.Layout, organ.MidiOut);
  uint16_t channels = 0;
  SoundSet after = Voiced(organ, on, table, channels);
  SoundSet mapped;
  if (organ.MidiOut) {
    mapped = MappedNotes(organ, on, channels);
    after |= mapped;
  }
  // Notes that sound in both columns are held, not struck again: the pipe
  // stays open.
  NotesOff(organ, organ.Sounding & ~after);
  if (organ.MidiOut) MappedControllers(organ, on, false);
  for (int c = 0; c < kMidiChannels; ++c) {
    if (table[c] < 0 || table[c] == organ.Programs[c]) continue;
    synth->ProgramChange(c, table[c]);
    organ.Programs[c] = table[c];
  }
  if (organ.MidiOut) MappedControllers(organ, on, true);
  ForEachNote(after & ~organ.Sounding, channels, [&](int c, int n) {
    Use(organ, c);
    synth->NoteOn(c, n, VelocityOf(organ, on, mapped, c, n));
  });
  organ.Sounding = after;
  // A drum strikes when its control comes on, for the length of its stroke.
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (v.Role != PositionRole::Drum || !SoundsItsRole(organ, v) || !on[k] || organ.On[k] ||
        v.Note < 0 || v.Note >= kMidiNotes)
      continue;
    for (size_t i = 0; i < organ.Strokes.size(); ++i)
      if (organ.Strokes[i].Note == v.Note) {
        EndStroke(organ, i);
        break;
      }
    Use(organ, kPercussionChannel);
    synth->NoteOn(kPercussionChannel, v.Note, kNoteVelocity);
    organ.Strokes.push_back({onset + v.LengthUs, v.Note});
  }
}

// Waits until `when`, ending the drum strokes that fall due on the way.
// False when the wait was cut short.
bool WaitTo(VirtualOrgan& organ, long long when) {
  for (;;) {
    long long next = when;
    for (const DrumStroke& s : organ.Strokes) next = std::min(next, s.EndUs);
    if (organ.Clock->NowUs() < next) organ.Clock->WaitUntilUs(next);
    const long long now = organ.Clock->NowUs();
    EndStrokesDue(organ, std::min(now, when));
    if (now < next) return false;
    if (next >= when) return true;
  }
}

// A column that begins with nothing sounding, after the organ has run dry
// (or before any column), starts a play: the audio output is checked then,
// and opened again when it has gone away.
void CheckAudio(VirtualOrgan& organ, long long now) {
  if (!organ.Synth || organ.Sounding.any()) return;
  if (organ.Holding && now - organ.HoldEndUs <= kLateSlackUs) return;
  if (organ.Synth->AudioAlive()) {
    organ.AudioLost = false;
    return;
  }
  organ.AudioLost = !organ.Synth->ReopenAudio();
}

void BeginColumn(VirtualOrgan& organ) {
  long long now = organ.Clock->NowUs();
  CheckAudio(organ, now);
  long long onset = now;
  if (organ.Holding) {
    if (now < organ.HoldEndUs) {
      WaitTo(organ, organ.HoldEndUs);
      now = organ.Clock->NowUs();
      // A wait cut short by a stop starts the schedule afresh.
      onset = now >= organ.HoldEndUs ? organ.HoldEndUs : now;
    } else if (now - organ.HoldEndUs <= kLateSlackUs) {
      onset = organ.HoldEndUs;
    }
  }
  EndStrokesDue(organ, now);
  organ.OnsetUs = onset;
  organ.HoldEndUs = onset + organ.Record[0] * organ.TickUs;
  organ.Holding = true;
  ++organ.Columns;

  const std::bitset<kWireBitsMax> on = PositionsOf(organ);
  if (organ.Synth) Voice(organ, on, onset);
  organ.On = on;
}

}  // namespace

std::array<int16_t, kMidiChannels> ChannelPrograms(const OrganLayout& layout, bool midiOut) {
  std::array<int16_t, kMidiChannels> table;
  table.fill(-1);
  const int voice = VoiceChannelOf(layout, midiOut);
  table[voice] = static_cast<int16_t>(layout.VoiceProgram);
  uint32_t taken = (1u << voice) | (1u << kPercussionChannel);
  if (midiOut)
    for (const PositionVoice& v : layout.Positions)
      if (MidiMapped(v)) taken |= 1u << v.MidiChannel;
  int next = 0;
  for (const PositionVoice& v : layout.Positions) {
    if (v.Role != PositionRole::Register || v.Program < 0 || (midiOut && MidiMapped(v))) continue;
    if (std::find(table.begin(), table.end(), v.Program) != table.end()) continue;
    while (next < kMidiChannels && (taken & (1u << next))) ++next;
    if (next >= kMidiChannels) break;  // the rest sound on the voice's channel
    table[next++] = v.Program;
  }
  return table;
}

int NotesOutsideMidi(const OrganLayout& layout) {
  int outside = 0;
  for (const PositionVoice& v : layout.Positions)
    if (v.Role == PositionRole::Note && (v.Note < 0 || v.Note >= kMidiNotes)) ++outside;
  return outside;
}

void TakeOrganByte(VirtualOrgan& organ, uint8_t byte) {
  const int n = organ.Layout.PortBytes;
  if (n <= 0 || n > 15 || !organ.Clock) return;
  organ.Record[organ.Received++] = byte;
  if (organ.Received < n + 1) return;
  organ.Received = 0;
  BeginColumn(organ);
}

void ChangeOrganLayout(VirtualOrgan& organ, const OrganLayout& layout) {
  if (organ.Layout == layout) return;
  organ.Layout = layout;
  organ.Received = 0;
}

void WaitOrganUntil(VirtualOrgan& organ, long long whenUs) {
  if (organ.Clock) WaitTo(organ, whenUs);
}

void ReleaseOrgan(VirtualOrgan& organ) {
  if (organ.Synth) {
    if (organ.Clock) organ.Synth->SoundAt(organ.Clock->NowUs());
    NotesOff(organ, organ.Sounding);
    while (!organ.Strokes.empty()) EndStroke(organ, 0);
    if (organ.MidiOut) MappedControllers(organ, {}, false);
  }
  organ.Strokes.clear();
  organ.Sounding.reset();
  organ.On.reset();
}

void SilenceOrgan(VirtualOrgan& organ) {
  ReleaseOrgan(organ);
  if (organ.Synth) {
    for (int c = 0; c < kMidiChannels; ++c)
      if (organ.ChannelsUsed & (1u << c)) organ.Synth->ControlChange(c, kAllNotesOff, 0);
  }
  // A MIDI organ may have been set otherwise between two plays: each play
  // sends its programs again.
  if (organ.MidiOut) organ.Programs.fill(-1);
  organ.ChannelsUsed = 0;
  organ.Received = 0;
}

}  // namespace platform
