// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI file of a tune: the tempo map from the clock ticks of its bars,
// and the messages that MIDI out sends when it plays the tune, each at its
// moment of the play.
#include "midi/midi_export.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>

#include "midi/midi_writer.h"
#include "organ/column_port.h"
#include "platform/organ/virtual_organ.h"

namespace midi {

namespace {

constexpr int kBarColumns = 48;
// The sharps (above 0) or flats (below) of the tune header's key indexes:
// C, F, B flat, E flat, A flat, G, A, E, D, G flat.
constexpr std::array<int8_t, 10> kKeySharpsFlats = {0, -1, -2, -3, -4, 1, 3, 4, 2, -6};

// Time for the organ that plays into the file: it moves only when the organ
// waits, and exactly to what it waits for.
struct ExportClock : platform::OrganClock {
  long long now = 0;
  long long NowUs() override { return now; }
  void WaitUntilUs(long long when) override { now = std::max(now, when); }
};

struct Message {
  long long AtUs = 0;
  uint8_t Status = 0, First = 0, Second = 0;
};

// The messages the organ sends, as MIDI out sends them, with their times.
struct Recorder : platform::OrganSynth {
  const ExportClock* clock = nullptr;
  std::vector<Message> messages;
  void Add(int status, int channel, int first, int second) {
    messages.push_back({clock->now, static_cast<uint8_t>(status | channel),
                        static_cast<uint8_t>(first & 0x7F), static_cast<uint8_t>(second & 0x7F)});
  }
  void ProgramChange(int channel, int program) override { Add(0xC0, channel, program, 0); }
  void NoteOn(int channel, int note, int velocity) override { Add(0x90, channel, note, velocity); }
  void NoteOff(int channel, int note) override { Add(0x80, channel, note, 0); }
  void ControlChange(int channel, int number, int value) override {
    Add(0xB0, channel, number, value);
  }
};

// Whether a control sends messages of its own (a drum's stroke, its own
// mapping), which go on the control track; a register's are the notes'.
bool SendsItself(const platform::PositionVoice& v) {
  return platform::MidiMapped(v) ||
         (v.Role == platform::PositionRole::Drum && v.Note >= 0 && v.Note < platform::kMidiNotes);
}

// Which notes and controllers on which channels the controls send
// themselves, as a table looked up for every message.
struct ControlSends {
  std::bitset<platform::kMidiChannels * platform::kMidiNotes> Notes, Controllers;

  explicit ControlSends(const platform::OrganLayout& layout) {
    for (const platform::PositionVoice& v : layout.Positions) {
      if (platform::MidiMapped(v))
        (v.MidiController ? Controllers : Notes)
            .set(v.MidiChannel * platform::kMidiNotes + v.MidiNumber);
      else if (SendsItself(v))
        Notes.set(platform::kPercussionChannel * platform::kMidiNotes + v.Note);
    }
  }
  bool Has(const Message& m) const {
    const int kind = m.Status & 0xF0;
    const size_t at = (m.Status & 0x0F) * platform::kMidiNotes + m.First;
    if (kind == 0xB0) return Controllers[at];
    return (kind == 0x80 || kind == 0x90) && Notes[at];
  }
};

bool Sounds(const uint8_t* column, int position) {
  return (column[position / 8] >> (position % 8)) & 1;
}

// Controls of the organ switched on over the tune, whatever they sound.
long long ControlsSwitchedOn(const config::DerivedConfig& organ, const uint8_t* bars,
                             long long columns, int columnBytes) {
  long long on = 0;
  const int positions = std::min(columnBytes * 8, config::kColumnPositions);
  for (int p = 0; p < positions; ++p) {
    if ((organ.UsedPositionMask[p / 8] & (1 << (p % 8))) == 0) continue;
    if (organ.TopUsedNote >= 0 && p < organ.NoteSpan) continue;
    for (long long c = 0; c < columns; ++c)
      if (Sounds(bars + c * columnBytes, p) && (c == 0 || !Sounds(bars + (c - 1) * columnBytes, p)))
        ++on;
  }
  return on;
}

// The tick of a time of the play: the column it falls in, and its share of
// that column's eight ticks.
uint64_t TickAt(const std::vector<long long>& columnStartUs, long long us) {
  const auto after = std::upper_bound(columnStartUs.begin(), columnStartUs.end(), us);
  const long long c = std::max<long long>(0, after - columnStartUs.begin() - 1);
  const long long columns = static_cast<long long>(columnStartUs.size()) - 1;
  if (c >= columns) return static_cast<uint64_t>(columns) * kExportTicksPerColumn;
  const long long length = columnStartUs[c + 1] - columnStartUs[c];
  const long long within =
      (2 * (us - columnStartUs[c]) * kExportTicksPerColumn + length) / (2 * std::max(length, 1LL));
  return static_cast<uint64_t>(c * kExportTicksPerColumn + within);
}

}  // namespace

std::string PlayTimeText(long long micros) {
  const long long tenths = (std::max(0LL, micros) + 50000) / 100000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

long long QuarterMicros(uint8_t ticks, int tickMs) {
  return static_cast<long long>(kExportColumnsPerQuarter) * std::max<int>(ticks, 1) * tickMs * 1000;
}

ExportedTune ExportTune(const tune::TuneHeader& header, const uint8_t* bars, int barCount,
                        const config::DerivedConfig& organ, int tickMs,
                        const config::OrganProfile& profile) {
  ExportedTune result;
  barCount = std::clamp(barCount, 0, tune::kClockTicksEntries);
  const int columnBytes = std::clamp<int>(organ.ColumnBytes, 1, config::kColumnBytes);
  const long long columns = static_cast<long long>(barCount) * kBarColumns;
  const uint64_t end = static_cast<uint64_t>(columns) * kExportTicksPerColumn;
  const uint64_t barTicks = static_cast<uint64_t>(kBarColumns) * kExportTicksPerColumn;

  TrackWriter tempo;
  if (!header.Title.empty()) WriteText(tempo, 0, kMetaTrackName, header.Title);
  WriteTimeSignature(tempo, 0, 4, 2);
  WriteKeySignature(
      tempo, 0,
      header.KeyIndex < kKeySharpsFlats.size() ? kKeySharpsFlats[header.KeyIndex] : int8_t{0});
  long long previous = -1;
  for (int b = 0; b < barCount; ++b) {
    long long micros = QuarterMicros(header.ClockTicks[b], tickMs);
    if (micros > kMaxMicrosPerQuarter) {
      micros = kMaxMicrosPerQuarter;
      ++result.SlowBars;
    }
    result.TotalMicros += 4 * micros;
    if (micros != previous) WriteTempo(tempo, b * barTicks, static_cast<uint32_t>(micros));
    previous = micros;
  }
  WriteEndOfTrack(tempo, end);

  // The tune played on the organ as MIDI out plays it: the same layout, the
  // same messages at the same moments.
  const platform::OrganLayout layout = organ::PortLayout(organ, profile);
  result.PositionsLeftOut = platform::NotesOutsideMidi(layout);
  result.Controls = ControlsSwitchedOn(organ, bars, columns, columnBytes);
  ExportClock clock;
  Recorder recorder;
  recorder.clock = &clock;
  platform::VirtualOrgan player;
  player.MidiOut = true;
  player.Clock = &clock;
  player.Synth = &recorder;
  player.TickUs = static_cast<long long>(tickMs) * 1000;
  platform::ChangeOrganLayout(player, layout);
  std::vector<long long> columnStartUs(1, 0);
  for (long long c = 0; c < columns; ++c) {
    const uint8_t ticks = std::max<uint8_t>(header.ClockTicks[c / kBarColumns], 1);
    organ::ColumnBytes column{};
    std::copy_n(bars + c * columnBytes, columnBytes, column.begin());
    const organ::PackedColumn packed = organ::PackColumn(column, organ);
    platform::TakeOrganByte(player, ticks);
    for (int j = 0; j < layout.PortBytes; ++j) platform::TakeOrganByte(player, packed.PortBytes[j]);
    columnStartUs.push_back(columnStartUs.back() + ticks * player.TickUs);
  }
  platform::WaitOrganUntil(player, columnStartUs.back());
  platform::ReleaseOrgan(player);

  std::vector<TrackWriter> tracks(1, tempo);
  TrackWriter noteTrack, controlTrack;
  WriteText(noteTrack, 0, kMetaTrackName, "Notes");
  WriteText(controlTrack, 0, kMetaTrackName, "Controls");
  const ControlSends controlSends(layout);
  for (const Message& m : recorder.messages) {
    const bool control = controlSends.Has(m);
    TrackWriter& track = control ? controlTrack : noteTrack;
    const uint64_t tick = TickAt(columnStartUs, m.AtUs);
    if ((m.Status & 0xF0) == 0xC0)
      WriteProgramChange(track, tick, m.Status & 0x0F, m.First);
    else
      WriteChannelMessage(track, tick, m.Status, m.First, m.Second);
    if (!control && (m.Status & 0xF0) == 0x90) ++result.Notes;
  }
  WriteEndOfTrack(noteTrack, end);
  tracks.push_back(std::move(noteTrack));
  if (std::any_of(layout.Positions.begin(), layout.Positions.end(), SendsItself)) {
    WriteEndOfTrack(controlTrack, end);
    tracks.push_back(std::move(controlTrack));
  }
  result.Tracks = static_cast<int>(tracks.size());
  result.Bytes = MidiFileBytes(1, kExportTicksPerQuarter, tracks);
  return result;
}

}  // namespace midi
