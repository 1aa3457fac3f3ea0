// SPDX-License-Identifier: GPL-2.0-or-later
// Standard MIDI Files built byte by byte for the tests: tracks of events with
// their delta times, wrapped in the header and track chunks.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// A delta time or length as a variable-length quantity.
inline std::string Vlq(uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

inline std::string Big(uint32_t value, int count) {
  std::string bytes;
  for (int i = count - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The events of one track; each adds its delta time first.
struct TrackBytes {
  std::string bytes;
  // Bytes as they stand, their delta time among them.
  TrackBytes& Append(const std::string& raw) {
    bytes += raw;
    return *this;
  }
  TrackBytes& Raw(uint32_t delta, const std::string& event) {
    bytes += Vlq(delta) + event;
    return *this;
  }
  TrackBytes& On(uint32_t delta, int note, int velocity = 64, int channel = 0) {
    return Raw(delta, Bytes({0x90 | channel, note, velocity}));
  }
  TrackBytes& Off(uint32_t delta, int note, int channel = 0) {
    return Raw(delta, Bytes({0x80 | channel, note, 0x40}));
  }
  TrackBytes& Meta(uint32_t delta, int type, const std::string& data) {
    return Raw(delta, Bytes({0xFF, type}) + Vlq(static_cast<uint32_t>(data.size())) + data);
  }
  TrackBytes& TimeSignature(uint32_t delta, int numerator, int power) {
    return Meta(delta, 0x58, Bytes({numerator, power, 24, 8}));
  }
  TrackBytes& KeySignature(uint32_t delta, int sharpsFlats) {
    return Meta(delta, 0x59, Bytes({sharpsFlats, 0}));
  }
  TrackBytes& End(uint32_t delta = 0) { return Meta(delta, 0x2F, ""); }
};

inline std::string Chunk(const std::string& type, const std::string& data) {
  return type + Big(static_cast<uint32_t>(data.size()), 4) + data;
}

inline std::string HeaderChunk(int format, int tracks, int division) {
  return Chunk("MThd", Big(format, 2) + Big(tracks, 2) + Big(division, 2));
}

inline std::string MidiFileBytes(int format, int division, const std::vector<TrackBytes>& tracks) {
  std::string file = HeaderChunk(format, static_cast<int>(tracks.size()), division);
  for (const TrackBytes& t : tracks) file += Chunk("MTrk", t.bytes);
  return file;
}

}  // namespace testsupport
