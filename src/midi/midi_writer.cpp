// SPDX-License-Identifier: GPL-2.0-or-later
// Standard MIDI File writing: delta times, running status, meta events and
// the chunks of the file.
#include "midi/midi_writer.h"

#include <algorithm>

namespace midi {

namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint8_t kMetaKeySignature = 0x59;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kClocksPerClick = 24;  // a metronome click every quarter
constexpr uint8_t kThirtySecondsPerQuarter = 8;

void AppendBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The delta time from the track's last event; a tick before it counts as its tick.
void WriteDelta(TrackWriter& track, uint64_t tick) {
  const uint64_t delta = tick > track.Tick ? tick - track.Tick : 0;
  AppendQuantity(track.Bytes, static_cast<uint32_t>(std::min<uint64_t>(delta, kMaxQuantity)));
  track.Tick = std::max(track.Tick, tick);
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  out.insert(out.end(), type, type + 4);
  AppendBig(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

void AppendQuantity(std::vector<uint8_t>& out, uint32_t value) {
  value = std::min(value, kMaxQuantity);
  uint8_t groups[4];
  int count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  // Most significant group first, each but the last with its high bit set.
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

void WriteChannelMessage(TrackWriter& track, uint64_t tick, uint8_t status, uint8_t first,
                         uint8_t second) {
  WriteDelta(track, tick);
  if (status != track.RunningStatus) track.Bytes.push_back(status);
  track.RunningStatus = status;
  track.Bytes.push_back(first & 0x7F);
  const uint8_t kind = status & 0xF0;
  if (kind != 0xC0 && kind != 0xD0) track.Bytes.push_back(second & 0x7F);
}

void WriteProgramChange(TrackWriter& track, uint64_t tick, uint8_t channel, uint8_t program) {
  WriteChannelMessage(track, tick, static_cast<uint8_t>(0xC0 | (channel & 0x0F)), program, 0);
}

void WriteMeta(TrackWriter& track, uint64_t tick, uint8_t type, const uint8_t* data, size_t size) {
  WriteDelta(track, tick);
  track.Bytes.push_back(kMeta);
  track.Bytes.push_back(type);
  AppendQuantity(track.Bytes, static_cast<uint32_t>(size));
  track.Bytes.insert(track.Bytes.end(), data, data + size);
  track.RunningStatus = 0;  // running status ends at a meta event
}

void WriteText(TrackWriter& track, uint64_t tick, uint8_t type, std::string_view text) {
  WriteMeta(track, tick, type, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void WriteTempo(TrackWriter& track, uint64_t tick, uint32_t microsPerQuarter) {
  std::vector<uint8_t> data;
  AppendBig(data, std::min(microsPerQuarter, kMaxMicrosPerQuarter), 3);
  WriteMeta(track, tick, kMetaTempo, data.data(), data.size());
}

void WriteTimeSignature(TrackWriter& track, uint64_t tick, uint8_t numerator,
                        uint8_t denominatorPower) {
  const uint8_t data[4] = {numerator, denominatorPower, kClocksPerClick, kThirtySecondsPerQuarter};
  WriteMeta(track, tick, kMetaTimeSignature, data, sizeof data);
}

void WriteKeySignature(TrackWriter& track, uint64_t tick, int8_t sharpsFlats) {
  const uint8_t data[2] = {static_cast<uint8_t>(sharpsFlats), 0};  // major
  WriteMeta(track, tick, kMetaKeySignature, data, sizeof data);
}

void WriteEndOfTrack(TrackWriter& track, uint64_t tick) {
  WriteMeta(track, tick, kMetaEndOfTrack, nullptr, 0);
}

std::vector<uint8_t> MidiFileBytes(uint16_t format, uint16_t ticksPerQuarter,
                                   const std::vector<TrackWriter>& tracks) {
  std::vector<uint8_t> header;
  AppendBig(header, format, 2);
  AppendBig(header, static_cast<uint32_t>(tracks.size()), 2);
  AppendBig(header, ticksPerQuarter, 2);
  size_t size = 14;
  for (const TrackWriter& track : tracks) size += 8 + track.Bytes.size();
  std::vector<uint8_t> file;
  file.reserve(size);
  AppendChunk(file, "MThd", header);
  for (const TrackWriter& track : tracks) AppendChunk(file, "MTrk", track.Bytes);
  return file;
}

}  // namespace midi
