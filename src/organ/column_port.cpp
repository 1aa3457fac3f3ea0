// SPDX-License-Identifier: GPL-2.0-or-later
// Column records on the organ port: the used positions of a column packed
// side by side, sent behind a duration byte.
#include "organ/column_port.h"

#include <algorithm>
#include <string>
#include <utility>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "platform/graphics.h"
#include "platform/organ/midi_out.h"
#include "platform/organ/synth_module.h"
#include "platform/ports.h"
#include "platform/video.h"
#include "screen/bottom_line.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace organ {

namespace {

// The derived values the layout follows from; the layout is worked out again
// only when they change.
struct LayoutKey {
  uint8_t PortBytes = 0;
  std::array<uint8_t, config::kColumnBytes> Mask{};
  int16_t TopUsedNote = -1;
  uint8_t NoteSpan = 0;
  bool operator==(const LayoutKey&) const = default;
};

LayoutKey KeyOf(const config::DerivedConfig& d) {
  return LayoutKey{d.PortByteCount, d.UsedPositionMask, d.TopUsedNote, d.NoteSpan};
}

// What of the organ profile the layout and the voice follow from.
struct ProfileKey {
  std::array<config::ControlProfile, config::kProfileControls> Controls{};
  config::VoiceProfile Voice;
  config::MidiProfile Midi;
  bool operator==(const ProfileKey&) const = default;
};

ProfileKey ProfileKeyOf(const config::OrganProfile& p) {
  return ProfileKey{p.Controls, p.Voice, p.Midi};
}

}  // namespace

platform::PositionVoice ControlVoice(const config::ControlProfile& c) {
  platform::PositionVoice v;
  switch (c.Role) {
    case config::ControlRole::Register:
      v.Role = platform::PositionRole::Register;
      v.Program = static_cast<int16_t>(c.Program);
      break;
    case config::ControlRole::Drum:
      v.Role = platform::PositionRole::Drum;
      v.Note = static_cast<int16_t>(c.Note);
      v.LengthUs = c.LengthMs * 1000;
      break;
    case config::ControlRole::Silent:
      break;
  }
  if (c.Midi) {
    v.MidiController = c.Midi->Kind == config::MidiSend::Controller;
    v.MidiChannel = static_cast<int8_t>(std::clamp(c.Midi->Channel, 1, 16) - 1);
    v.MidiNumber = static_cast<int16_t>(std::clamp(c.Midi->Number, 0, 127));
    v.MidiOn = static_cast<int16_t>(std::clamp(c.Midi->On, 0, 127));
    v.MidiOff = static_cast<int16_t>(std::clamp(c.Midi->Off, 0, 127));
  }
  return v;
}

namespace {

void ShowOrganNotice();

std::string gMidiNotice;  // MIDI out's word for the screen, said by the next byte

void SendZeros(uint8_t duration) {
  SendPortByte(duration);
  for (int j = 0; j < config::gDerived.PortByteCount; ++j) SendPortByte(0);
}

// The virtual organ's word that it plays silently, on the bottom line of the
// graphics screen where the template printing says how it stands; a run
// without the screens has said it on standard error.
void ShowOrganNotice() {
  std::string notice = platform::TakeOrganNotice();
  if (notice.empty()) notice = std::exchange(gMidiNotice, std::string());
  if (notice.empty() || !platform::GraphicsStarted() ||
      platform::BiosVideoMode() == platform::kTextMode)
    return;
  screen::ShowBottomLine(notice);
}

// MIDI out with a new mapping: the serial line's speed, and the notes of the
// organ that MIDI cannot carry, said once on standard error and on the
// bottom line of the screen.
void StartMidiMapping(const platform::OrganLayout& layout) {
  platform::SetMidiOutSpeed(config::gProfile.Midi.Baud);
  const int outside = platform::NotesOutsideMidi(layout);
  if (outside == 0) return;
  platform::SayMidiOut(std::to_string(outside) +
                       " notes of the organ lie outside MIDI notes 0 to 127 with middle-c " +
                       std::to_string(config::gProfile.Midi.MiddleC) +
                       " and cannot be sent; TUNEWERK.INI's [midi] middle-c moves them");
  gMidiNotice = "MIDI out cannot send " + std::to_string(outside) +
                " notes of the organ: outside MIDI's 0 to 127";
}

}  // namespace

PackedColumn PackColumn(const ColumnBytes& column, const config::DerivedConfig& d) {
  PackedColumn result;
  const int n = d.PortByteCount;
  int k = 0;
  uint8_t o = 1;
  for (int s = 0; s < config::kColumnBytes && k < n; ++s) {
    for (uint8_t m = 1; m != 0 && k < n; m = static_cast<uint8_t>(m << 1)) {
      if ((d.UsedPositionMask[s] & m) == 0) continue;
      if (column[s] & m) result.Packed[k] |= o;
      o = static_cast<uint8_t>(o << 1);
      if (o == 0) {
        o = 1;
        ++k;
      }
    }
  }
  for (int j = 0; j < n; ++j) result.PortBytes[j] = result.Packed[n - 1 - j];
  return result;
}

PackedColumn PackColumn(const ColumnBytes& column) {
  return PackColumn(column, config::gDerived);
}

platform::OrganLayout PortLayout(const config::DerivedConfig& d,
                                 const config::OrganProfile& profile) {
  platform::OrganLayout layout;
  layout.VoiceProgram = profile.Voice.Program;
  layout.MidiVoiceChannel = static_cast<int8_t>(std::clamp(profile.Midi.Channel, 1, 16) - 1);
  layout.PortBytes = std::min<int>(d.PortByteCount, config::kColumnBytes);
  int k = 0;
  for (int p = 0; p < config::kColumnPositions && k < platform::kWireBitsMax; ++p) {
    if ((d.UsedPositionMask[p / 8] & (1 << (p % 8))) == 0) continue;
    // Positions below the note span are notes, from the top used note down;
    // the used controls follow in their order.
    platform::PositionVoice& v = layout.Positions[k];
    if (p < d.NoteSpan) {
      if (d.TopUsedNote >= 0) {
        const int note = config::MidiNoteOfPosition(d.TopUsedNote + p, profile.Midi);
        v.Role = platform::PositionRole::Note;
        if (note >= 0 && note < platform::kMidiNotes) v.Note = static_cast<int16_t>(note);
      }
    } else if (p - d.NoteSpan < config::kProfileControls) {
      v = ControlVoice(profile.Controls[p - d.NoteSpan]);
    }
    ++k;
  }
  return layout;
}

platform::OrganLayout PortLayout() {
  return PortLayout(config::gDerived, config::gProfile);
}

void SendPortByte(uint8_t value) {
  static LayoutKey key;
  static ProfileKey profileKey = ProfileKeyOf(config::DefaultProfile());
  static platform::OrganLayout layout;
  const LayoutKey now = KeyOf(config::gDerived);
  const config::OrganProfile& profile = config::gProfile;
  const bool sameProfile = profile.Controls == profileKey.Controls &&
                           profile.Voice == profileKey.Voice && profile.Midi == profileKey.Midi;
  if (!(now == key) || !sameProfile) {
    key = now;
    profileKey = ProfileKeyOf(config::gProfile);
    layout = PortLayout();
    platform::SetSynthVoice({config::gProfile.Voice.Soundfont, config::gProfile.Voice.Gain});
    if (platform::MidiOutOpen()) StartMidiMapping(layout);
  }
  platform::SetOrganLayout(layout);
  platform::OrganPortSend(value);
  ShowOrganNotice();
}

void PlayBar(int bar) {
  if (bar < 1 || bar > tune::kClockTicksEntries) return;
  const uint8_t ticks = tune::ClockTicks(bar);
  const int n = config::gDerived.PortByteCount;
  for (int c = 0; c < tune::kBarColumns; ++c) {
    const PackedColumn packed = PackColumn(tune::gWorkBar[c]);
    SendPortByte(ticks);
    for (int j = 0; j < n; ++j) SendPortByte(packed.PortBytes[j]);
  }
}

void SendLeadIn() {
  SendZeros(kLeadInTicks);
}

void SendStop() {
  SendZeros(kStopTicks);
  platform::EndOrganPlay();  // MIDI out: no note may hang on the organ
}

}  // namespace organ
