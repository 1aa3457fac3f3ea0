// The virtual organ: records decoded with the organ's layout, columns held
// on a schedule that is kept from the due times, so that waking late never
// adds up to drift.
#include "platform/organ/virtual_organ.h"

namespace platform {

namespace {

std::bitset<kMidiNotes> NotesOf(const VirtualOrgan& organ) {
  std::bitset<kMidiNotes> notes;
  const int n = organ.Layout.PortBytes;
  // Data byte j (from 1) carries packed byte N - j.
  for (int j = 1; j <= n; ++j) {
    const int k = n - j;
    for (int b = 0; b < 8; ++b) {
      if ((organ.Record[j] & (1 << b)) == 0) continue;
      const int position = 8 * k + b;
      if (position >= kWireBitsMax) continue;
      const int note = organ.Layout.Notes[position];
      if (note >= 0 && note < kMidiNotes) notes.set(note);
    }
  }
  return notes;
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
      organ.Clock->WaitUntilUs(organ.HoldEndUs);
      now = organ.Clock->NowUs();
      // A wait cut short by a stop starts the schedule afresh.
      onset = now >= organ.HoldEndUs ? organ.HoldEndUs : now;
    } else if (now - organ.HoldEndUs <= kLateSlackUs) {
      onset = organ.HoldEndUs;
    }
  }
  organ.OnsetUs = onset;
  organ.HoldEndUs = onset + organ.Record[0] * organ.TickUs;
  organ.Holding = true;
  ++organ.Columns;

  const std::bitset<kMidiNotes> notes = NotesOf(organ);
  if (organ.Synth) {
    // Notes that go on in both columns are held, not struck again: the pipe
    // stays open.
    for (int note = 0; note < kMidiNotes; ++note)
      if (organ.Sounding[note] && !notes[note]) organ.Synth->NoteOff(note);
    for (int note = 0; note < kMidiNotes; ++note)
      if (notes[note] && !organ.Sounding[note]) organ.Synth->NoteOn(note);
  }
  organ.Sounding = notes;
}

}  // namespace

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

void SilenceOrgan(VirtualOrgan& organ) {
  if (organ.Synth)
    for (int note = 0; note < kMidiNotes; ++note)
      if (organ.Sounding[note]) organ.Synth->NoteOff(note);
  organ.Sounding.reset();
  organ.Received = 0;
}

}  // namespace platform
