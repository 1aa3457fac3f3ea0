// The virtual organ: records decoded with the organ's layout, columns held
// on a schedule that is kept from the due times, so that waking late never
// adds up to drift; the column's positions voiced as registers, drums and
// notes, or sent as their MIDI mapping.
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

int ChannelOf(const std::array<int16_t, kMidiChannels>& table, int program) {
  for (int c = 0; c < kMidiChannels; ++c)
    if (table[c] == program) return c;
  return 0;
}

void Use(VirtualOrgan& organ, int channel) {
  organ.ChannelsUsed = static_cast<uint16_t>(organ.ChannelsUsed | (1u << channel));
}

// What sounds while the positions `on` are held: each note on every layer,
// the layers being the channels of the registers that are on, or the
// voice's channel when none is.
SoundSet Voiced(const VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on,
                const std::array<int16_t, kMidiChannels>& table) {
  uint16_t layers = 0;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (on[k] && v.Role == PositionRole::Register) {
      const int program = v.Program >= 0 ? v.Program : organ.Layout.VoiceProgram;
      layers = static_cast<uint16_t>(layers | (1u << ChannelOf(table, program)));
    }
  }
  if (layers == 0) layers = 1;
  SoundSet sound;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (!on[k] || v.Role != PositionRole::Note || v.Note < 0 || v.Note >= kMidiNotes) continue;
    for (int c = 0; c < kMidiChannels; ++c)
      if (layers & (1u << c)) sound.set(c * kMidiNotes + v.Note);
  }
  return sound;
}

// What MIDI out holds on while the positions `on` are held: the notes, and
// the controls sent as notes.
SoundSet Mapped(const VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on) {
  SoundSet sound;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (!on[k] || v.MidiController || v.MidiChannel < 0 || v.MidiNumber < 0 ||
        v.MidiNumber >= kMidiNotes)
      continue;
    sound.set(v.MidiChannel * kMidiNotes + v.MidiNumber);
  }
  return sound;
}

int VelocityOf(const VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on, int channel,
               int note) {
  if (!organ.MidiOut) return kNoteVelocity;
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (on[k] && !v.MidiController && v.MidiChannel == channel && v.MidiNumber == note)
      return std::clamp<int>(v.MidiOn, 1, 127);
  }
  return kNoteVelocity;
}

void NotesOff(VirtualOrgan& organ, const SoundSet& off) {
  for (int i = 0; i < kMidiChannels * kMidiNotes; ++i)
    if (off[i]) organ.Synth->NoteOff(i / kMidiNotes, i % kMidiNotes);
}

void EndStroke(VirtualOrgan& organ, size_t i) {
  if (organ.Synth) organ.Synth->NoteOff(kPercussionChannel, organ.Strokes[i].Note);
  organ.Strokes.erase(organ.Strokes.begin() + static_cast<long>(i));
}

// The strokes due by `when`, in the order they end.
void EndStrokesDue(VirtualOrgan& organ, long long when) {
  for (;;) {
    size_t first = organ.Strokes.size();
    for (size_t i = 0; i < organ.Strokes.size(); ++i)
      if (organ.Strokes[i].EndUs <= when &&
          (first == organ.Strokes.size() || organ.Strokes[i].EndUs < organ.Strokes[first].EndUs))
        first = i;
    if (first == organ.Strokes.size()) return;
    EndStroke(organ, first);
  }
}

void Voice(VirtualOrgan& organ, const std::bitset<kWireBitsMax>& on, long long onset) {
  OrganSynth* synth = organ.Synth;
  if (organ.MidiOut) {
    const SoundSet before = Mapped(organ, organ.On), after = Mapped(organ, on);
    NotesOff(organ, before & ~after);
    for (int k = 0; k < kWireBitsMax; ++k) {
      const PositionVoice& v = organ.Layout.Positions[k];
      if (v.MidiController && v.MidiChannel >= 0 && organ.On[k] && !on[k])
        synth->ControlChange(v.MidiChannel, v.MidiNumber, v.MidiOff);
    }
    for (int k = 0; k < kWireBitsMax; ++k) {
      const PositionVoice& v = organ.Layout.Positions[k];
      if (v.MidiController && v.MidiChannel >= 0 && !organ.On[k] && on[k]) {
        Use(organ, v.MidiChannel);
        synth->ControlChange(v.MidiChannel, v.MidiNumber, v.MidiOn);
      }
    }
    const SoundSet start = after & ~before;
    for (int i = 0; i < kMidiChannels * kMidiNotes; ++i) {
      if (!start[i]) continue;
      Use(organ, i / kMidiNotes);
      synth->NoteOn(i / kMidiNotes, i % kMidiNotes,
                    VelocityOf(organ, on, i / kMidiNotes, i % kMidiNotes));
    }
    organ.Sounding = after;
    return;
  }

  const std::array<int16_t, kMidiChannels> table = ChannelPrograms(organ.Layout);
  const SoundSet after = Voiced(organ, on, table);
  // Notes that sound in both columns are held, not struck again: the pipe
  // stays open.
  NotesOff(organ, organ.Sounding & ~after);
  for (int c = 0; c < kMidiChannels; ++c) {
    if (table[c] < 0 || table[c] == organ.Programs[c]) continue;
    synth->ProgramChange(c, table[c]);
    organ.Programs[c] = table[c];
  }
  const SoundSet start = after & ~organ.Sounding;
  for (int i = 0; i < kMidiChannels * kMidiNotes; ++i) {
    if (!start[i]) continue;
    Use(organ, i / kMidiNotes);
    synth->NoteOn(i / kMidiNotes, i % kMidiNotes, kNoteVelocity);
  }
  organ.Sounding = after;
  // A drum strikes when its control comes on, for the length of its stroke.
  for (int k = 0; k < kWireBitsMax; ++k) {
    const PositionVoice& v = organ.Layout.Positions[k];
    if (v.Role != PositionRole::Drum || !on[k] || organ.On[k] || v.Note < 0 || v.Note >= kMidiNotes)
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

std::array<int16_t, kMidiChannels> ChannelPrograms(const OrganLayout& layout) {
  std::array<int16_t, kMidiChannels> table;
  table.fill(-1);
  table[0] = static_cast<int16_t>(layout.VoiceProgram);
  int next = 1;
  for (const PositionVoice& v : layout.Positions) {
    if (v.Role != PositionRole::Register || v.Program < 0) continue;
    if (std::find(table.begin(), table.end(), v.Program) != table.end()) continue;
    if (next == kPercussionChannel) ++next;
    if (next >= kMidiChannels) break;  // the rest sound on the voice's channel
    table[next++] = v.Program;
  }
  return table;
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

void SilenceOrgan(VirtualOrgan& organ) {
  if (organ.Synth) {
    NotesOff(organ, organ.Sounding);
    while (!organ.Strokes.empty()) EndStroke(organ, 0);
    if (organ.MidiOut)
      for (int k = 0; k < kWireBitsMax; ++k) {
        const PositionVoice& v = organ.Layout.Positions[k];
        if (v.MidiController && v.MidiChannel >= 0 && organ.On[k])
          organ.Synth->ControlChange(v.MidiChannel, v.MidiNumber, v.MidiOff);
      }
    for (int c = 0; c < kMidiChannels; ++c)
      if (organ.ChannelsUsed & (1u << c)) organ.Synth->ControlChange(c, kAllNotesOff, 0);
  }
  organ.Strokes.clear();
  organ.Sounding.reset();
  organ.On.reset();
  organ.ChannelsUsed = 0;
  organ.Received = 0;
}

}  // namespace platform
