// The MIDI file of a tune: the tempo map from the clock ticks of its bars,
// and the notes and controls from the runs of its columns.
#include "midi/midi_export.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "midi/midi_writer.h"
#include "organ/column_port.h"

namespace midi {

namespace {

constexpr int kBarColumns = 48;
constexpr int kColumnPositionsMax = 120;
// The sharps (above 0) or flats (below) of the tune header's key indexes:
// C, F, B flat, E flat, A flat, G, A, E, D, G flat.
constexpr std::array<int8_t, 10> kKeySharpsFlats = {0, -1, -2, -3, -4, 1, 3, 4, 2, -6};

// A used position of the organ and what it sounds as.
struct Voice {
  int Position = 0;  // column position
  bool Control = false;
  uint8_t Note = 0;
};

std::vector<Voice> VoicesOf(const config::DerivedConfig& organ, int columnBytes,
                            int& positionsLeftOut) {
  std::vector<Voice> voices;
  int controls = 0;
  const int positions = std::min(columnBytes * 8, kColumnPositionsMax);
  for (int p = 0; p < positions; ++p) {
    if ((organ.UsedPositionMask[p / 8] & (1 << (p % 8))) == 0) continue;
    if (organ.TopUsedNote >= 0 && p < organ.NoteSpan) {
      // As the virtual organ sounds them: position 29 is middle C, each
      // position a semitone below the one before.
      const int note = organ::kMiddleC + organ::kMiddleCPosition - (organ.TopUsedNote + p);
      if (note < 0 || note > 127) {
        ++positionsLeftOut;
        continue;
      }
      voices.push_back(Voice{p, false, static_cast<uint8_t>(note)});
    } else {
      voices.push_back(Voice{p, true, static_cast<uint8_t>(kFirstControlNote + controls++)});
    }
  }
  return voices;
}

bool Sounds(const uint8_t* column, int position) {
  return (column[position / 8] >> (position % 8)) & 1;
}

// The notes of one channel: a voice sounding in neighbouring columns is one
// held note, across bar lines too. At a column where some stop and others
// begin, the note-offs come first.
void WriteVoices(TrackWriter& track, const std::vector<Voice>& voices, uint8_t channel,
                 const uint8_t* bars, long long columns, int columnBytes, long long& notes) {
  const uint8_t on = static_cast<uint8_t>(0x90 | channel);
  const uint8_t off = static_cast<uint8_t>(0x80 | channel);
  std::vector<bool> sounding(voices.size(), false);
  for (long long c = 0; c <= columns; ++c) {
    const uint8_t* column = bars + c * columnBytes;
    const uint64_t tick = static_cast<uint64_t>(c) * kExportTicksPerColumn;
    auto now = [&](size_t v) { return c < columns && Sounds(column, voices[v].Position); };
    for (size_t v = 0; v < voices.size(); ++v) {
      if (sounding[v] && !now(v)) {
        WriteChannelMessage(track, tick, off, voices[v].Note, 0);
        sounding[v] = false;
      }
    }
    for (size_t v = 0; v < voices.size(); ++v) {
      if (!sounding[v] && now(v)) {
        WriteChannelMessage(track, tick, on, voices[v].Note, kExportVelocity);
        sounding[v] = true;
        ++notes;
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
                        const config::DerivedConfig& organ, int tickMs) {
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
  for (const Voice& v : VoicesOf(organ, columnBytes, result.PositionsLeftOut))
    (v.Control ? controls : notes).push_back(v);
  std::vector<TrackWriter> tracks(1, tempo);

  TrackWriter noteTrack;
  WriteText(noteTrack, 0, kMetaTrackName, "Notes");
  WriteProgramChange(noteTrack, 0, kExportNotesChannel, kChurchOrganProgram);
  WriteVoices(noteTrack, notes, kExportNotesChannel, bars, columns, columnBytes, result.Notes);
  WriteEndOfTrack(noteTrack, end);
  tracks.push_back(std::move(noteTrack));

  if (!controls.empty()) {
    TrackWriter controlTrack;
    WriteText(controlTrack, 0, kMetaTrackName, "Controls");
    WriteVoices(controlTrack, controls, kExportControlsChannel, bars, columns, columnBytes,
                result.Controls);
    WriteEndOfTrack(controlTrack, end);
    tracks.push_back(std::move(controlTrack));
  }
  result.Tracks = static_cast<int>(tracks.size());
  result.Bytes = MidiFileBytes(1, kExportTicksPerQuarter, tracks);
  return result;
}

}  // namespace midi
