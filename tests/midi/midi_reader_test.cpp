// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI file reader on files built byte by byte: chunks, delta times,
// running status, meta and system-exclusive events, merging of tracks, the
// signatures, and the errors of files that cannot be read.
#include "midi/midi_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_builder.h"

using namespace testsupport;

namespace {

struct Read {
  bool ok = false;
  midi::MidiSong song;
  midi::MidiReadError error;
};

Read ReadBytes(const std::string& file) {
  Read r;
  r.ok =
      midi::ReadMidi(reinterpret_cast<const uint8_t*>(file.data()), file.size(), r.song, r.error);
  return r;
}

// tick, note, velocity of every note event, in the order delivered.
using Event = std::tuple<uint64_t, int, int>;
std::vector<Event> Events(const midi::MidiSong& song) {
  std::vector<Event> events;
  for (const auto& n : song.Notes) events.emplace_back(n.Tick, n.Note, n.Velocity);
  return events;
}

TEST(MidiReader, FormatZeroNotesWithTheirTicks) {
  TrackBytes t;
  t.TimeSignature(0, 4, 2).On(0, 60).On(96, 60, 0).On(0, 62, 100).On(48, 62, 0).End();
  Read r = ReadBytes(MidiFileBytes(0, 96, {t}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(r.song.Format, 0);
  EXPECT_EQ(r.song.Tracks, 1);
  EXPECT_EQ(r.song.TicksPerQuarter, 96);
  EXPECT_EQ(Events(r.song),
            (std::vector<Event>{{0, 60, 64}, {96, 60, 0}, {96, 62, 100}, {144, 62, 0}}));
}

TEST(MidiReader, FormatOneTracksSoundTogether) {
  TrackBytes tempo, melody, bass;
  tempo.Meta(0, 0x51, Bytes({0x07, 0xA1, 0x20})).TimeSignature(0, 3, 2).End(288);
  melody.On(0, 72).On(96, 72, 0).On(0, 74).On(96, 74, 0).End();
  bass.On(0, 48).On(192, 48, 0).End();
  Read r = ReadBytes(MidiFileBytes(1, 96, {tempo, melody, bass}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(r.song.Tracks, 3);
  // On one tick, the earlier track's events come first.
  EXPECT_EQ(Events(r.song),
            (std::vector<Event>{
                {0, 72, 64}, {0, 48, 64}, {96, 72, 0}, {96, 74, 64}, {192, 74, 0}, {192, 48, 0}}));
}

TEST(MidiReader, ManyTracksMergeByTickInFileOrder) {
  // Track t (0 to 6) plays note 60 + t at ticks t, 10 and 20 - t; on tick 10
  // every track has a note, and the tracks keep their file order there.
  std::vector<TrackBytes> tracks(7);
  std::vector<std::tuple<uint64_t, int, int, int>> expected;  // tick, track, note, velocity
  for (int t = 0; t < 7; ++t) {
    const int note = 60 + t;
    tracks[t].On(t, note).On(10 - t, note, 0).On(10 - t, note, 1).End();
    expected.emplace_back(t, t, note, 64);
    expected.emplace_back(10, t, note, 0);
    expected.emplace_back(20 - t, t, note, 1);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<Event> events;
  for (auto& [tick, track, note, velocity] : expected) events.emplace_back(tick, note, velocity);
  Read r = ReadBytes(MidiFileBytes(1, 96, tracks));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song), events);
}

TEST(MidiReader, FormatTwoPatternsPlayOneAfterAnother) {
  TrackBytes first, second;
  first.On(0, 60).On(96, 60, 0).End(96);  // ends at tick 192
  second.On(0, 62).On(48, 62, 0).End();
  Read r = ReadBytes(MidiFileBytes(2, 96, {first, second}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song),
            (std::vector<Event>{{0, 60, 64}, {96, 60, 0}, {192, 62, 64}, {240, 62, 0}}));
}

TEST(MidiReader, NoteOffsOnEveryChannelEndNotes) {
  TrackBytes t;
  t.On(0, 60, 90, 9).Off(24, 60, 9).On(0, 61, 1, 15).Off(10, 61, 15).End();
  Read r = ReadBytes(MidiFileBytes(0, 96, {t}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song),
            (std::vector<Event>{{0, 60, 90}, {24, 60, 0}, {24, 61, 1}, {34, 61, 0}}));
}

TEST(MidiReader, RunningStatusCarriesNoteOnsAndNoteOffs) {
  TrackBytes t;
  t.On(0, 60)
      .Raw(0, Bytes({62, 70}))
      .Raw(12, Bytes({60, 0}))  // running 9n
      .Off(0, 62)
      .Raw(12, Bytes({64, 0}));  // running 8n: a note-off whatever its velocity byte
  t.End();
  Read r = ReadBytes(MidiFileBytes(0, 96, {t}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song),
            (std::vector<Event>{{0, 60, 64}, {0, 62, 70}, {12, 60, 0}, {12, 62, 0}, {24, 64, 0}}));
}

TEST(MidiReader, OtherEventsBetweenNotesKeepTheirTime) {
  TrackBytes t;
  t.On(0, 60)
      .Raw(10, Bytes({0xB0, 7, 100}))               // controller
      .Raw(20, Bytes({0xF0, 3, 0x43, 0x10, 0xF7}))  // system exclusive
      .Raw(5, Bytes({0xC0, 5}))                     // program change, one data byte
      .Raw(5, Bytes({0xE0, 0, 64}))                 // pitch bend
      .Meta(7, 0x01, "text with \x90 in it")        // meta data passed over by length
      .Raw(3, Bytes({0xF7, 2, 0x90, 0x3C}))         // escaped bytes, passed over
      .On(0, 60, 0)
      .End();
  Read r = ReadBytes(MidiFileBytes(0, 96, {t}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song), (std::vector<Event>{{0, 60, 64}, {50, 60, 0}}));
}

TEST(MidiReader, DivisionIsReadWhole) {
  for (int division : {96, 100, 480, 960, 0x7FFF}) {
    TrackBytes t;
    t.On(0, 60).End();
    Read r = ReadBytes(MidiFileBytes(0, division, {t}));
    ASSERT_TRUE(r.ok) << division;
    EXPECT_EQ(r.song.TicksPerQuarter, division);
  }
}

TEST(MidiReader, TimeSignatureIsTheFirstInTime) {
  struct Case {
    const char* name;
    std::vector<TrackBytes> tracks;
    bool has;
    int numerator, power;
  };
  TrackBytes none, sixEight, threeFour, late, early;
  none.On(0, 60).End();
  sixEight.TimeSignature(0, 6, 3).End();
  threeFour.TimeSignature(0, 3, 2).TimeSignature(384, 2, 2).End();
  late.TimeSignature(100, 2, 2).End();
  early.On(0, 60).TimeSignature(50, 3, 2).End();
  const std::vector<Case> cases = {
      {"none gives 4/4", {none}, false, 4, 2},
      {"6/8", {sixEight}, true, 6, 3},
      {"3/4, a later change passed over", {threeFour}, true, 3, 2},
      {"an earlier one in a later track", {late, early}, true, 3, 2},
  };
  for (const Case& c : cases) {
    Read r = ReadBytes(MidiFileBytes(1, 96, c.tracks));
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.song.HasTimeSignature, c.has) << c.name;
    EXPECT_EQ(r.song.Numerator, c.numerator) << c.name;
    EXPECT_EQ(r.song.DenominatorPower, c.power) << c.name;
  }
}

TEST(MidiReader, KeySignatureIsTheFirstInTime) {
  TrackBytes threeFlats, fiveSharps, none;
  threeFlats.KeySignature(0, 0xFD).KeySignature(10, 2).End();
  fiveSharps.On(0, 60).KeySignature(0, 5).End();
  none.On(0, 60).End();
  Read flats = ReadBytes(MidiFileBytes(0, 96, {threeFlats}));
  ASSERT_TRUE(flats.ok);
  EXPECT_TRUE(flats.song.HasKeySignature);
  EXPECT_EQ(flats.song.SharpsFlats, 0xFD);
  Read sharps = ReadBytes(MidiFileBytes(0, 96, {fiveSharps}));
  ASSERT_TRUE(sharps.ok);
  EXPECT_EQ(sharps.song.SharpsFlats, 5);
  Read plain = ReadBytes(MidiFileBytes(0, 96, {none}));
  ASSERT_TRUE(plain.ok);
  EXPECT_FALSE(plain.song.HasKeySignature);
  EXPECT_EQ(midi::FindKeySignature(plain.song).KeyName, "C ");
}

TEST(MidiReader, KeySignatureTable) {
  struct Row {
    int sharpsFlats, index;
    const char* name;
    int keyIndex;
  };
  const std::vector<Row> rows = {
      {0, 0, "C ", 0},     {1, 1, "G ", 5},     {2, 2, "D ", 8},     {3, 3, "A ", 6},
      {4, 4, "E ", 7},     {5, 5, "B ", 0},     {6, 6, "Fs", 0},     {7, 7, "Cs", 0},
      {0xF9, 8, "Cf", 0},  {0xFA, 9, "Gf", 9},  {0xFB, 10, "Df", 0}, {0xFC, 11, "Af", 4},
      {0xFD, 12, "Ef", 3}, {0xFE, 13, "Bf", 2}, {0xFF, 14, "F ", 1}, {8, 0, "C ", 0},
      {0xF8, 0, "C ", 0},  // no key: taken as C
  };
  for (const Row& row : rows) {
    const midi::KeySignature k = midi::KeySignatureOf(static_cast<uint8_t>(row.sharpsFlats));
    EXPECT_EQ(k.SignatureIndex, row.index) << row.sharpsFlats;
    EXPECT_EQ(k.KeyName, row.name) << row.sharpsFlats;
    EXPECT_EQ(k.KeyIndex, row.keyIndex) << row.sharpsFlats;
  }
}

TEST(MidiReader, LongDeltaTimes) {
  TrackBytes t;
  t.On(0, 60)
      .Append(Bytes({0x81, 0x80, 0x00, 60, 0}))              // 16384, running status
      .Append(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 62, 1}))  // 0x0FFFFFFF
      .End();
  Read r = ReadBytes(MidiFileBytes(0, 96, {t}));
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song),
            (std::vector<Event>{{0, 60, 64}, {16384, 60, 0}, {16384 + 0x0FFFFFFF, 62, 1}}));
}

TEST(MidiReader, UnknownChunksArePassedOver) {
  TrackBytes t;
  t.On(0, 60).End();
  std::string file = HeaderChunk(1, 1, 96) + Chunk("XFIH", Bytes({0x90, 0x3C, 0x40, 1, 2})) +
                     Chunk("MTrk", t.bytes) + std::string(3, '\0');  // padding at the end
  Read r = ReadBytes(file);
  ASSERT_TRUE(r.ok) << r.error.Cause;
  EXPECT_EQ(Events(r.song), (std::vector<Event>{{0, 60, 64}}));
}

// After the MTrk chunks the header declares, whole chunks are passed over
// (not merged into the music) and what is not a whole chunk ends the file.
TEST(MidiReader, WhatFollowsTheDeclaredTracksIsNotMusic) {
  TrackBytes t;
  t.On(0, 60).On(96, 60, 0).End();
  TrackBytes other;
  other.On(0, 72).On(48, 72, 0).End();
  const std::string one = MidiFileBytes(0, 96, {t});
  std::string padded = one;
  padded.resize((one.size() / 128 + 1) * 128, '\x1A');  // XMODEM blocks
  struct Case {
    const char* name;
    std::string file;
    size_t chunks, chunkBytes, bytes;
  };
  const std::vector<Case> cases = {
      {"nothing after", one, 0, 0, 0},
      {"XMODEM padding", padded, 0, 0, padded.size() - one.size()},
      {"two copies one after the other", one + one, 2, one.size(), 0},
      {"an MTrk beyond the count", one + Chunk("MTrk", other.bytes), 1, 8 + other.bytes.size(), 0},
      {"a chunk, then padding", one + Chunk("XFIH", "ab") + std::string(5, '\x1A'), 1, 10, 5},
      {"a chunk that runs past the end", one + "MTrk" + Big(100, 4) + "abc", 0, 0, 11},
      {"a chunk type that is not text", one + std::string("\x1A\x1A\x1A\x1A") + Big(0, 4), 0, 0, 8},
  };
  for (const Case& c : cases) {
    Read r = ReadBytes(c.file);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error.Cause;
    EXPECT_EQ(Events(r.song), (std::vector<Event>{{0, 60, 64}, {96, 60, 0}})) << c.name;
    EXPECT_EQ(r.song.Tracks, 1) << c.name;
    EXPECT_EQ(r.song.DeclaredTracks, 1) << c.name;
    EXPECT_EQ(r.song.ChunksAfter, c.chunks) << c.name;
    EXPECT_EQ(r.song.ChunkBytesAfter, c.chunkBytes) << c.name;
    EXPECT_EQ(r.song.BytesAfter, c.bytes) << c.name;
    EXPECT_EQ(r.song.EndTick, 96u) << c.name;
  }
}

// Before the declared tracks are read, the file must hold them.
TEST(MidiReader, TheDeclaredTracksMustBeThere) {
  TrackBytes t;
  t.On(0, 60).End();
  const std::string track = Chunk("MTrk", t.bytes);
  Read none = ReadBytes(HeaderChunk(0, 0, 96) + track);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.error.Cause, "no track in the file");
  Read padded = ReadBytes(HeaderChunk(1, 2, 96) + track + std::string(20, '\x1A'));
  EXPECT_FALSE(padded.ok);
  EXPECT_EQ(padded.error.Cause, "chunk runs past file end");
  // Zeros after the last track read are passed over, as they always were.
  Read zeros = ReadBytes(HeaderChunk(1, 2, 96) + track + std::string(20, '\0'));
  EXPECT_TRUE(zeros.ok) << zeros.error.Cause;
}

TEST(MidiReader, FilesThatCannotBeRead) {
  TrackBytes good;
  good.On(0, 60).On(96, 60, 0).End();
  const std::string track = good.bytes;
  const std::string header = HeaderChunk(0, 1, 96);
  const size_t trackData = header.size() + 8;
  struct Case {
    const char* name;
    std::string file;
    const char* cause;
    size_t offset;
  };
  const std::vector<Case> cases = {
      {"not a MIDI file", "RIFF0000", "not a MIDI file", 0},
      {"a header cut short", header.substr(0, 10), "file ends inside header", 10},
      {"a time-code division", HeaderChunk(0, 1, 0xE728) + Chunk("MTrk", track),
       "time-code division", 12},
      {"a division of 0", HeaderChunk(0, 1, 0) + Chunk("MTrk", track), "division of 0 ticks", 12},
      {"format 3", HeaderChunk(3, 1, 96) + Chunk("MTrk", track), "unknown MIDI file format", 8},
      {"a truncated track", (header + Chunk("MTrk", track)).substr(0, trackData + 5),
       "chunk runs past file end", header.size()},
      {"a track that ends inside an event", header + Chunk("MTrk", Bytes({0, 0x90, 60})),
       "track ends inside event", trackData + 3},
      {"a delta of five bytes", header + Chunk("MTrk", Bytes({0x81, 0x80, 0x80, 0x80, 0, 0x90})),
       "delta time over 4 bytes", trackData},
      {"data with no status", header + Chunk("MTrk", Bytes({0, 60, 64})),
       "data byte with no status", trackData + 1},
      {"a status byte as data", header + Chunk("MTrk", Bytes({0, 0x90, 60, 0x90})),
       "status byte inside event", trackData + 3},
      {"a system common byte", header + Chunk("MTrk", Bytes({0, 0xF2, 1, 2})),
       "unknown status byte", trackData + 1},
      {"a meta event longer than its track", header + Chunk("MTrk", Bytes({0, 0xFF, 1, 9, 'a'})),
       "track ends inside event", trackData + 5},
      {"no track", header, "no track in the file", header.size()},
  };
  for (const Case& c : cases) {
    Read r = ReadBytes(c.file);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error.Cause, c.cause) << c.name;
    EXPECT_EQ(r.error.Offset, c.offset) << c.name;
  }
}

}  // namespace
