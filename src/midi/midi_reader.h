// SPDX-License-Identifier: GPL-2.0-or-later
// The Standard MIDI File reader: the bytes of a file become its note events
// (all tracks merged by tick), its tempo map and its first time and key
// signatures. A pure function of the bytes; nothing here touches a file or
// the screen.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace midi {

// One note of the file: velocity 0 is a note-off (8n, or 9n with velocity 0).
struct MidiNote {
  uint64_t Tick = 0;  // absolute, from tick 0 of the file
  uint8_t Note = 0;
  uint8_t Velocity = 0;
  uint8_t Channel = 0;  // 0 to 15
};

constexpr uint8_t kDrumChannel = 9;  // MIDI's channel 10 (General MIDI's drums)
// No channel of a MIDI file: a note whose number is the column place itself
// (a note map value, 1 to 120), which no note map, fold or fit changes. A
// book's drum and register tracks come so onto the organ's controls.
constexpr uint8_t kPlaceChannel = 16;

// A tempo change (meta event 51h): microseconds a quarter note from Tick on.
struct MidiTempo {
  uint64_t Tick = 0;
  uint32_t MicrosPerQuarter = 0;
};

struct MidiSong {
  uint16_t Format = 0;
  uint16_t Tracks = 0;           // MTrk chunks read
  uint16_t TicksPerQuarter = 0;  // the header's division, all 16 bits
  // The first time signature in time; 4/4 when the file has none.
  bool HasTimeSignature = false;
  uint8_t Numerator = 4;
  uint8_t DenominatorPower = 2;    // the denominator is 2 to this power
  size_t TimeSignatureOffset = 0;  // of its numerator byte, for messages
  // The first key signature in time; C when the file has none.
  bool HasKeySignature = false;
  uint8_t SharpsFlats = 0;      // the byte as the file holds it (FDh: three flats)
  std::vector<MidiNote> Notes;  // in the order they sound; one tick keeps file order
  std::vector<MidiTempo> Tempos;  // in time order, merged as the notes are
  uint64_t EndTick = 0;           // of the track that ends last (format 2: of the last)
  // What follows the tracks the header declares is not music: whole chunks
  // (of any type, MTrk too) are passed over, and the first bytes that are
  // not a whole chunk end the file (padding such as XMODEM's 1Ah).
  uint16_t DeclaredTracks = 0;  // the header's count of MTrk chunks
  size_t ChunksAfter = 0;       // whole chunks after the declared tracks
  size_t ChunkBytesAfter = 0;   // their bytes, chunk headers included
  size_t BytesAfter = 0;        // bytes after them that are no chunk
};

// Why a file cannot be read, and where: the offset of the byte from the
// start of the file.
struct MidiReadError {
  std::string Cause;
  size_t Offset = 0;
};

// Reads the header and the MTrk chunks it declares (chunks of other types
// among them passed over). False, with the error filled in, for a file that
// is not a Standard MIDI File, is truncated or corrupt before the declared
// tracks are read, or has a time-code division.
bool ReadMidi(const uint8_t* bytes, size_t size, MidiSong& song, MidiReadError& error);

// A key signature as a tune can carry it.
struct KeySignature {
  int SignatureIndex = 0;  // 0 to 14
  std::string KeyName;     // 2 characters
  uint8_t KeyIndex = 0;    // the tune header's key index, 0 to 9
};

// From the sharps/flats byte; a byte with no key (8 to F8h) is taken as C.
KeySignature KeySignatureOf(uint8_t sharpsFlats);

}  // namespace midi

namespace midi {

// What the conversion asks of a song that has been read.
inline uint16_t ReadHeader(const MidiSong& song) {
  return song.TicksPerQuarter;
}
// The denominator is 0 when its power of two is beyond 31 (no bar can hold it).
inline void FindTimeSignature(const MidiSong& song, uint8_t& numerator, uint32_t& denominator) {
  numerator = song.Numerator;
  denominator = song.DenominatorPower < 32 ? uint32_t{1} << song.DenominatorPower : 0;
}
inline KeySignature FindKeySignature(const MidiSong& song) {
  return KeySignatureOf(song.SharpsFlats);
}

}  // namespace midi
