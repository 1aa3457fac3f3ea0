// The MIDI file of a tune: the tempo map from the clock ticks of its bars,
// and the notes and controls from the runs of its columns.
#include "midi/midi_export.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "midi/midi_writer.h"

namespace midi {

namespace {

constexpr int kBarColumns = 48;
constexpr int kColumnPositionsMax = 120;
// The sharps (above 0) or flats (below) of the tune header's key indexes:
// C, F, B flat, E flat, A flat, G, A, E, D, G flat.
constexpr std::array<int8_t, 10> kKeySharpsFlats = {0, -1, -2, -3, -4, 1, 3, 4, 2, -6};

// A used position of the organ and the message that sounds it: a note on
// and off, or a controller's on and off values.
struct Voice {
  int Position = 0;  // column position
  bool Control = false;
  bool Controller = false;  // a controller, not a note
  uint8_t Channel = 0;      // 0 to 15
  uint8_t Number = 0;       // the note or the controller
  uint8_t On = kExportVelocity;
  uint8_t Off = 0;
};

std::vector<Voice> VoicesOf(const config::DerivedConfig& organ, int columnBytes,
                            const config::OrganProfile& profile, int& positionsLeftOut) {
  std::vector<Voice> voices;
  int controls = 0;
  const int positions = std::min(columnBytes * 8, kColumnPositionsMax);
  const uint8_t notesChannel = static_cast<uint8_t>(std::clamp(profile.Midi.Channel, 1, 16) - 1);
  for (int p = 0; p < positions; ++p) {
    if ((organ.UsedPositionMask[p / 8] & (1 << (p % 8))) == 0) continue;
    if (organ.TopUsedNote >= 0 && p < organ.NoteSpan) {
      const int note = config::MidiNoteOfPosition(organ.TopUsedNote + p, profile.Midi);
      if (note < 0 || note > 127) {
        ++positionsLeftOut;
        continue;
      }
      voices.push_back(Voice{p, false, false, notesChannel, static_cast<uint8_t>(note)});
    } else {
      const int n = std::min(controls++, config::kProfileControls - 1);
      const config::ControlMidi& m = profile.Controls[n].Midi;
      Voice v{p, true, m.Kind == config::MidiSend::Controller,
              static_cast<uint8_t>(std::clamp(m.Channel, 1, 16) - 1),
              static_cast<uint8_t>(std::clamp(m.Number, 0, 127))};
      v.On = static_cast<uint8_t>(std::clamp(m.On, 0, 127));
      v.Off = static_cast<uint8_t>(std::clamp(m.Off, 0, 127));
      voices.push_back(v);
    }
  }
  return voices;
}

bool Sounds(const uint8_t* column, int position) {
  return (column[position / 8] >> (position % 8)) & 1;
}

void WriteOn(TrackWriter& track, uint64_t tick, const Voice& v) {
  if (v.Controller)
    WriteChannelMessage(track, tick, static_cast<uint8_t>(0xB0 | v.Channel), v.Number, v.On);
  else
    WriteChannelMessage(track, tick, static_cast<uint8_t>(0x90 | v.Channel), v.Number, v.On);
}

void WriteOff(TrackWriter& track, uint64_t tick, const Voice& v) {
  if (v.Controller)
    WriteChannelMessage(track, tick, static_cast<uint8_t>(0xB0 | v.Channel), v.Number, v.Off);
  else
    WriteChannelMessage(track, tick, static_cast<uint8_t>(0x80 | v.Channel), v.Number, 0);
}

// The messages of one track: a voice sounding in neighbouring columns is one
// held note (or one controller on), across bar lines too. At a column where
// some stop and others begin, the offs come first.
void WriteVoices(TrackWriter& track, const std::vector<Voice>& voices, const uint8_t* bars,
                 long long columns, int columnBytes, long long& begun) {
  std::vector<bool> sounding(voices.size(), false);
  for (long long c = 0; c <= columns; ++c) {
    const uint8_t* column = bars + c * columnBytes;
    const uint64_t tick = static_cast<uint64_t>(c) * kExportTicksPerColumn;
    auto now = [&](size_t v) { return c < columns && Sounds(column, voices[v].Position); };
    for (size_t v = 0; v < voices.size(); ++v) {
      if (sounding[v] && !now(v)) {
        WriteOff(track, tick, voices[v]);
        sounding[v] = false;
      }
    }
    for (size_t v = 0; v < voices.size(); ++v) {
      if (!sounding[v] && now(v)) {
        WriteOn(track, tick, voices[v]);
        sounding[v] = true;
        ++begun;
      }
    }
  }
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

  std::vector<Voice> notes, controls;
  for (const Voice& v : VoicesOf(organ, columnBytes, profile, result.PositionsLeftOut))
    (v.Control ? controls : notes).push_back(v);
  std::vector<TrackWriter> tracks(1, tempo);

  TrackWriter noteTrack;
  WriteText(noteTrack, 0, kMetaTrackName, "Notes");
  const uint8_t notesChannel = static_cast<uint8_t>(std::clamp(profile.Midi.Channel, 1, 16) - 1);
  WriteProgramChange(noteTrack, 0, notesChannel,
                     static_cast<uint8_t>(std::clamp(profile.Voice.Program, 0, 127)));
  WriteVoices(noteTrack, notes, bars, columns, columnBytes, result.Notes);
  WriteEndOfTrack(noteTrack, end);
  tracks.push_back(std::move(noteTrack));

  if (!controls.empty()) {
    TrackWriter controlTrack;
    WriteText(controlTrack, 0, kMetaTrackName, "Controls");
    WriteVoices(controlTrack, controls, bars, columns, columnBytes, result.Controls);
    WriteEndOfTrack(controlTrack, end);
    tracks.push_back(std::move(controlTrack));
  }
  result.Tracks = static_cast<int>(tracks.size());
  result.Bytes = MidiFileBytes(1, kExportTicksPerQuarter, tracks);
  return result;
}

}  // namespace midi
