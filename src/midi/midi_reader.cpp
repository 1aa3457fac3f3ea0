// SPDX-License-Identifier: GPL-2.0-or-later
// The Standard MIDI File reader: chunks by their lengths up to the tracks the
// header declares, events with running status, meta and system-exclusive
// events passed over by their lengths, and the tracks merged by absolute time.
#include "midi/midi_reader.h"

#include <algorithm>
#include <limits>

namespace midi {

namespace {

constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kHeaderDataSize = 6;
constexpr int kMaxQuantityBytes = 4;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint8_t kMetaKeySignature = 0x59;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;

uint32_t Big32(const uint8_t* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}
uint16_t Big16(const uint8_t* b) {
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

// A signature found in a track: its tick and data, for the first in time.
struct Signature {
  bool found = false;
  uint64_t tick = 0;
  uint8_t first = 0, second = 0;
  size_t offset = 0;
};

// A track's notes lie in one vector shared by all tracks, from first on.
struct TrackResult {
  std::vector<MidiNote>* notes = nullptr;
  size_t first = 0;
  size_t last = 0;
  uint64_t endTick = 0;
  Signature time, key;
  std::vector<MidiTempo> tempos;
};

// Reads one track's events from bytes [at, end) of the file.
class TrackReader {
 public:
  TrackReader(const uint8_t* file, size_t at, size_t end, MidiReadError& error)
      : b_(file), at_(at), end_(end), error_(error) {}

  bool Read(TrackResult& track) {
    uint64_t tick = 0;
    uint8_t status = 0;
    while (at_ < end_) {
      uint32_t delta = 0;
      if (!Quantity(delta, "delta time over 4 bytes")) return false;
      tick += delta;
      if (at_ >= end_) return Fail("track ends inside event", at_);
      const size_t eventAt = at_;
      uint8_t first = b_[at_];
      if (first >= 0x80) {
        ++at_;
        if (first < 0xF0) status = first;
      } else if (status == 0) {
        return Fail("data byte with no status", at_);
      }
      if (first == 0xFF) {
        if (at_ >= end_) return Fail("track ends inside event", at_);
        const uint8_t type = b_[at_++];
        uint32_t length = 0;
        if (!Quantity(length, "length over 4 bytes")) return false;
        if (length > end_ - at_) return Fail("track ends inside event", end_);
        const size_t dataAt = at_;
        at_ += length;
        if (type == kMetaEndOfTrack) {
          track.endTick = tick;
          return true;
        }
        Signature* signature = type == kMetaTimeSignature  ? &track.time
                               : type == kMetaKeySignature ? &track.key
                                                           : nullptr;
        if (signature && !signature->found && length >= 2)
          *signature = Signature{true, tick, b_[dataAt], b_[dataAt + 1], dataAt};
        if (type == kMetaTempo && length >= 3)
          track.tempos.push_back(MidiTempo{tick, (uint32_t{b_[dataAt]} << 16) |
                                                     (uint32_t{b_[dataAt + 1]} << 8) |
                                                     b_[dataAt + 2]});
      } else if (first == 0xF0 || first == 0xF7) {
        uint32_t length = 0;
        if (!Quantity(length, "length over 4 bytes")) return false;
        if (length > end_ - at_) return Fail("track ends inside event", end_);
        at_ += length;
      } else if (first >= 0xF0) {
        return Fail("unknown status byte", eventAt);
      } else {
        // A channel message, by its status byte or the one running.
        const uint8_t kind = status & 0xF0;
        const int dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        uint8_t data[2] = {0, 0};
        for (int i = 0; i < dataBytes; ++i) {
          if (at_ >= end_) return Fail("track ends inside event", at_);
          if (b_[at_] >= 0x80) return Fail("status byte inside event", at_);
          data[i] = b_[at_++];
        }
        const uint8_t channel = status & 0x0F;
        if (kind == 0x90)
          track.notes->push_back(MidiNote{tick, data[0], data[1], channel});
        else if (kind == 0x80)
          track.notes->push_back(MidiNote{tick, data[0], 0, channel});
      }
      track.endTick = tick;
    }
    return true;  // a track without its end-of-track event ends with its chunk
  }

 private:
  // A variable-length quantity of up to four bytes.
  bool Quantity(uint32_t& value, const char* tooLong) {
    value = 0;
    const size_t start = at_;
    for (int i = 0; i < kMaxQuantityBytes; ++i) {
      if (at_ >= end_) return Fail("track ends inside event", at_);
      const uint8_t byte = b_[at_++];
      value = (value << 7) | (byte & 0x7F);
      if (byte < 0x80) return true;
    }
    return Fail(tooLong, start);
  }

  bool Fail(const char* cause, size_t offset) {
    error_ = MidiReadError{cause, offset};
    return false;
  }

  const uint8_t* b_;
  size_t at_;
  size_t end_;
  MidiReadError& error_;
};

bool Fail(MidiReadError& error, const char* cause, size_t offset) {
  error = MidiReadError{cause, offset};
  return false;
}

// The first of the tracks' signatures in time; on one tick the earlier track.
const Signature* FirstInTime(const std::vector<Signature>& signatures) {
  const Signature* first = nullptr;
  for (const Signature& s : signatures)
    if (s.found && (!first || s.tick < first->tick)) first = &s;
  return first;
}

// Each track's notes are in time order, the tracks one after another in
// the vector. Neighbouring tracks are merged pairwise into a second vector at
// the same place, the earlier first on equal ticks, until one run is left: a
// tick keeps the order of a track and the tracks their order in the file.
std::vector<MidiNote> MergedByTick(std::vector<MidiNote> notes,
                                   const std::vector<TrackResult>& tracks) {
  std::vector<size_t> bounds;  // run r is [bounds[r], bounds[r + 1])
  for (const TrackResult& track : tracks) bounds.push_back(track.first);
  bounds.push_back(notes.size());
  std::vector<MidiNote> other(notes.size());
  auto earlier = [](const MidiNote& x, const MidiNote& y) { return x.Tick < y.Tick; };
  while (bounds.size() > 2) {
    std::vector<size_t> merged;
    size_t r = 0;
    for (; r + 2 < bounds.size(); r += 2) {
      std::merge(notes.begin() + bounds[r], notes.begin() + bounds[r + 1],
                 notes.begin() + bounds[r + 1], notes.begin() + bounds[r + 2],
                 other.begin() + bounds[r], earlier);
      merged.push_back(bounds[r]);
    }
    if (r + 1 < bounds.size()) {  // an odd run out moves over as it is
      std::copy(notes.begin() + bounds[r], notes.begin() + bounds[r + 1],
                other.begin() + bounds[r]);
      merged.push_back(bounds[r]);
    }
    merged.push_back(notes.size());
    bounds = std::move(merged);
    notes.swap(other);
  }
  return notes;
}

// A chunk as the standard frames it: a type of four printable characters
// and a length that the file holds.
bool IsWholeChunk(const uint8_t* b, size_t size, size_t at) {
  if (size - at < kChunkHeaderSize) return false;
  for (size_t i = 0; i < 4; ++i)
    if (b[at + i] < 0x20 || b[at + i] > 0x7E) return false;
  return Big32(b + at + 4) <= size - at - kChunkHeaderSize;
}

// After the declared tracks: whole chunks are counted and passed over, and
// what is not a whole chunk ends the file.
void PassOverTheRest(const uint8_t* b, size_t size, size_t at, MidiSong& song) {
  while (at < size && IsWholeChunk(b, size, at)) {
    const size_t next = at + kChunkHeaderSize + Big32(b + at + 4);
    ++song.ChunksAfter;
    song.ChunkBytesAfter += next - at;
    at = next;
  }
  song.BytesAfter = size - at;
}

}  // namespace

bool ReadMidi(const uint8_t* b, size_t size, MidiSong& song, MidiReadError& error) {
  song = MidiSong{};
  if (size < 4 || !std::equal(b, b + 4, "MThd")) return Fail(error, "not a MIDI file", 0);
  if (size < kChunkHeaderSize + kHeaderDataSize)
    return Fail(error, "file ends inside header", size);
  const uint32_t headerLength = Big32(b + 4);
  if (headerLength < kHeaderDataSize) return Fail(error, "header chunk too short", 4);
  if (headerLength > size - kChunkHeaderSize) return Fail(error, "chunk runs past file end", 0);
  song.Format = Big16(b + 8);
  const uint16_t division = Big16(b + 12);
  if (song.Format > 2) return Fail(error, "unknown MIDI file format", 8);
  if (division & 0x8000) return Fail(error, "time-code division", 12);
  if (division == 0) return Fail(error, "division of 0 ticks", 12);
  song.TicksPerQuarter = division;

  song.DeclaredTracks = Big16(b + 10);

  std::vector<TrackResult> tracks;
  std::vector<MidiNote> notes;
  notes.reserve(size / 4);  // a note event in running status takes 3 or 4 bytes
  size_t at = kChunkHeaderSize + headerLength;
  while (at < size) {
    if (tracks.size() == song.DeclaredTracks) {
      PassOverTheRest(b, size, at, song);
      break;
    }
    if (size - at < kChunkHeaderSize) {
      // Padding of zeros after the last chunk is passed over.
      if (std::all_of(b + at, b + size, [](uint8_t x) { return x == 0; })) break;
      return Fail(error, "file ends inside chunk", at);
    }
    const uint32_t length = Big32(b + at + 4);
    if (length > size - at - kChunkHeaderSize) return Fail(error, "chunk runs past file end", at);
    const size_t dataAt = at + kChunkHeaderSize;
    if (std::equal(b + at, b + at + 4, "MTrk")) {
      if (tracks.size() == std::numeric_limits<uint16_t>::max())
        return Fail(error, "too many tracks", at);
      TrackResult track;
      track.notes = &notes;
      track.first = notes.size();
      if (!TrackReader(b, dataAt, dataAt + length, error).Read(track)) return false;
      track.last = notes.size();
      tracks.push_back(track);
    }
    at = dataAt + length;  // a chunk of another type is passed over
  }
  if (tracks.empty()) return Fail(error, "no track in the file", size);
  song.Tracks = static_cast<uint16_t>(tracks.size());

  // Independent patterns play one after another; the tracks of the other
  // formats sound together.
  std::vector<Signature> times, keys;
  uint64_t start = 0;
  for (TrackResult& track : tracks) {
    if (song.Format == 2) {
      for (size_t i = track.first; i < track.last; ++i) notes[i].Tick += start;
      if (track.time.found) track.time.tick += start;
      if (track.key.found) track.key.tick += start;
      for (MidiTempo& tempo : track.tempos) tempo.Tick += start;
      track.endTick += start;
      start = track.endTick;
    }
    song.EndTick = std::max(song.EndTick, track.endTick);
    times.push_back(track.time);
    keys.push_back(track.key);
    song.Tempos.insert(song.Tempos.end(), track.tempos.begin(), track.tempos.end());
  }
  // A tick keeps the order of a track and the tracks their order in the file.
  std::stable_sort(song.Tempos.begin(), song.Tempos.end(),
                   [](const MidiTempo& x, const MidiTempo& y) { return x.Tick < y.Tick; });
  if (song.Format == 2 || tracks.size() == 1)
    song.Notes = std::move(notes);
  else
    song.Notes = MergedByTick(std::move(notes), tracks);

  if (const Signature* t = FirstInTime(times)) {
    song.HasTimeSignature = true;
    song.Numerator = t->first;
    song.DenominatorPower = t->second;
    song.TimeSignatureOffset = t->offset;
  }
  if (const Signature* k = FirstInTime(keys)) {
    song.HasKeySignature = true;
    song.SharpsFlats = k->first;
  }
  return true;
}

KeySignature KeySignatureOf(uint8_t sharpsFlats) {
  struct Row {
    const char* name;
    uint8_t keyIndex;
  };
  static constexpr Row kTable[15] = {{"C ", 0}, {"G ", 5}, {"D ", 8}, {"A ", 6}, {"E ", 7},
                                     {"B ", 0}, {"Fs", 0}, {"Cs", 0}, {"Cf", 0}, {"Gf", 9},
                                     {"Df", 0}, {"Af", 4}, {"Ef", 3}, {"Bf", 2}, {"F ", 1}};
  const int value = static_cast<int8_t>(sharpsFlats);
  int index = 0;
  if (value >= 0 && value <= 7) index = value;
  if (value >= -7 && value <= -1) index = value + 15;
  return KeySignature{index, kTable[index].name, kTable[index].keyIndex};
}

}  // namespace midi
