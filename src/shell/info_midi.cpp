// SPDX-License-Identifier: GPL-2.0-or-later
// What a MIDI file holds: its format, tracks and division, its time and key
// signatures, its notes and its length, as the MIDI reader finds them.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <string>

#include "midi/convert_midi.h"
#include "midi/convert_song.h"
#include "midi/midi_export.h"
#include "midi/midi_reader.h"
#include "shell/file_info.h"

namespace shell {

namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 quarter notes a minute

std::string Plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string PerMinute(uint32_t microsPerQuarter) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 60e6 / microsPerQuarter);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// The time from tick 0 to `end` along the tempo map.
long long MicrosTo(const midi::MidiSong& song, uint64_t end) {
  long double micros = 0;
  uint64_t tick = 0;
  long double tempo = kDefaultMicrosPerQuarter;
  for (const midi::MidiTempo& t : song.Tempos) {
    if (t.Tick >= end) break;
    micros += (t.Tick - tick) * tempo / song.TicksPerQuarter;
    tick = t.Tick;
    tempo = t.MicrosPerQuarter;
  }
  micros += (end - tick) * tempo / song.TicksPerQuarter;
  return static_cast<long long>(micros + 0.5L);
}

std::string TempoLine(const midi::MidiSong& song) {
  uint32_t low = 0, high = 0;
  for (const midi::MidiTempo& t : song.Tempos) {
    if (t.MicrosPerQuarter == 0) continue;
    if (low == 0 || t.MicrosPerQuarter < low) low = t.MicrosPerQuarter;
    high = std::max(high, t.MicrosPerQuarter);
  }
  if (song.Tempos.empty()) return "Tempo: none given (120 quarter notes a minute taken)";
  if (low == 0) return "Tempo: only tempos of 0 microseconds a quarter note";
  std::string line = "Tempo: " + PerMinute(high);
  if (low != high) line += " to " + PerMinute(low);
  line += " quarter notes a minute";
  if (song.Tempos.size() > 1) line += " (" + std::to_string(song.Tempos.size()) + " tempo events)";
  return line;
}

std::string ChannelList(const std::bitset<16>& channels) {
  std::string text;
  int left = static_cast<int>(channels.count());
  for (int c = 0; c < 16; ++c) {
    if (!channels[c]) continue;
    --left;
    if (!text.empty()) text += left == 0 ? " and " : ", ";
    text += std::to_string(c + 1);
  }
  return text;
}

// What the reader passed over after the tracks the header declares.
std::string IgnoredLine(const midi::MidiSong& song) {
  std::string line = "Ignored after the " + Plural(song.DeclaredTracks, "track", "tracks") +
                     " the header declares: ";
  if (song.ChunksAfter > 0)
    line += Plural(static_cast<long long>(song.ChunksAfter), "chunk", "chunks") + " (" +
            Plural(static_cast<long long>(song.ChunkBytesAfter), "byte", "bytes") + ")";
  if (song.ChunksAfter > 0 && song.BytesAfter > 0) line += " and ";
  if (song.BytesAfter > 0)
    line += Plural(static_cast<long long>(song.BytesAfter), "byte", "bytes") + " that are no chunk";
  return line;
}

}  // namespace

FileInfo DescribeMidiFile(const std::vector<uint8_t>& bytes) {
  FileInfo info;
  info.Kind = "MIDI file";
  midi::MidiSong song;
  midi::MidiReadError error;
  if (!midi::ReadMidi(bytes.data(), bytes.size(), song, error)) {
    info.Problems.push_back("damaged: " + midi::FailureText(error.Cause, error.Offset));
    return info;
  }
  info.Lines.push_back("Format " + std::to_string(song.Format) + ", " +
                       Plural(song.Tracks, "track", "tracks") + ", " +
                       std::to_string(song.TicksPerQuarter) + " ticks a quarter note");

  uint8_t numerator = 0;
  uint32_t denominator = 0;
  midi::FindTimeSignature(song, numerator, denominator);
  const std::string measure = std::to_string(numerator) + "/" + std::to_string(denominator);
  std::string signatures =
      song.HasTimeSignature ? "Time signature: " + measure : "Time signature: none (4/4 taken)";
  const int sharpsFlats = static_cast<int8_t>(song.SharpsFlats);
  if (!song.HasKeySignature) {
    signatures += "; key signature: none (C taken)";
  } else {
    std::string key = midi::FindKeySignature(song).KeyName;
    if (key.back() == ' ') key.pop_back();
    signatures += "; key signature: " + key;
    if (sharpsFlats > 0) signatures += " (" + Plural(sharpsFlats, "sharp", "sharps") + ")";
    if (sharpsFlats < 0) signatures += " (" + Plural(-sharpsFlats, "flat", "flats") + ")";
  }
  info.Lines.push_back(signatures);

  long long notes = 0;
  int lowest = 128, highest = -1;
  std::bitset<16> channels;
  for (const midi::MidiNote& note : song.Notes) {
    if (note.Velocity == 0) continue;
    ++notes;
    lowest = std::min<int>(lowest, note.Note);
    highest = std::max<int>(highest, note.Note);
    channels.set(note.Channel & 0x0F);
  }
  if (notes == 0) {
    info.Lines.push_back("Notes: none");
  } else {
    info.Lines.push_back(
        "Notes: " + std::to_string(notes) + " from " + NoteNameOf(lowest) + " (" +
        std::to_string(lowest) + ") to " + NoteNameOf(highest) + " (" + std::to_string(highest) +
        "), on " + (channels.count() == 1 ? "channel " : "channels ") + ChannelList(channels));
  }

  const int64_t ticksPerBar = midi::TicksPerBarOf(song);
  std::string length = "Length: " + std::to_string(song.EndTick) + " ticks";
  if (ticksPerBar > 0) {
    const uint64_t bars = (song.EndTick + ticksPerBar - 1) / static_cast<uint64_t>(ticksPerBar);
    length += ", " + std::to_string(bars) + (bars == 1 ? " bar of " : " bars of ") + measure;
  }
  length += ", " + midi::PlayTimeText(MicrosTo(song, song.EndTick)) + " at its tempo";
  info.Lines.push_back(length);
  info.Lines.push_back(TempoLine(song));
  if (song.Tracks < song.DeclaredTracks)
    info.Lines.push_back("Missing: the header declares " +
                         Plural(song.DeclaredTracks, "track", "tracks") + ", the file ends after " +
                         std::to_string(song.Tracks));
  if (song.ChunksAfter > 0 || song.BytesAfter > 0) info.Lines.push_back(IgnoredLine(song));
  // Said as --convert and main menu C would refuse it.
  std::string cause;
  size_t offset = midi::kNoOffset;
  if (!midi::BarCanBeConverted(song, cause, offset))
    info.Problems.push_back("cannot be converted: " + midi::FailureText(cause, offset) +
                            " (time signature " + measure + ", " +
                            std::to_string(song.TicksPerQuarter) + " ticks a quarter note)");
  return info;
}

}  // namespace shell
