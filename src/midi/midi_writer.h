// SPDX-License-Identifier: GPL-2.0-or-later
// Writing Standard MIDI Files: the events of a track with their delta times
// and running status, and the header and track chunks around them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace midi {

// The largest delta time a variable-length quantity of four bytes holds.
constexpr uint32_t kMaxQuantity = 0x0FFFFFFF;
// The slowest tempo a tempo event holds: microseconds a quarter in 3 bytes.
constexpr uint32_t kMaxMicrosPerQuarter = 0xFFFFFF;

// One track being written; events go in at ticks that never go back.
struct TrackWriter {
  std::vector<uint8_t> Bytes;  // the chunk's data
  uint64_t Tick = 0;           // of the last event written
  uint8_t RunningStatus = 0;   // 0 after a meta or system-exclusive event
};

// A value as a variable-length quantity (at most kMaxQuantity).
void AppendQuantity(std::vector<uint8_t>& out, uint32_t value);

// A channel message: the status byte left out when it is the one running.
void WriteChannelMessage(TrackWriter& track, uint64_t tick, uint8_t status, uint8_t first,
                         uint8_t second);
void WriteProgramChange(TrackWriter& track, uint64_t tick, uint8_t channel, uint8_t program);
void WriteMeta(TrackWriter& track, uint64_t tick, uint8_t type, const uint8_t* data, size_t size);
void WriteText(TrackWriter& track, uint64_t tick, uint8_t type, std::string_view text);
void WriteTempo(TrackWriter& track, uint64_t tick, uint32_t microsPerQuarter);
void WriteTimeSignature(TrackWriter& track, uint64_t tick, uint8_t numerator,
                        uint8_t denominatorPower);
void WriteKeySignature(TrackWriter& track, uint64_t tick, int8_t sharpsFlats);
void WriteEndOfTrack(TrackWriter& track, uint64_t tick);

constexpr uint8_t kMetaTrackName = 0x03;

// The whole file: the header chunk, then each track's chunk in order.
std::vector<uint8_t> MidiFileBytes(uint16_t format, uint16_t ticksPerQuarter,
                                   const std::vector<TrackWriter>& tracks);

}  // namespace midi
