// SPDX-License-Identifier: GPL-2.0-or-later
// What the MIDI reader gives besides the notes' times: the channel of each
// note event, the tempo map of all tracks in time order, and the end tick.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "midi/midi_builder.h"
#include "midi/midi_reader.h"

using namespace testsupport;

namespace {

midi::MidiSong Read(const std::string& file) {
  midi::MidiSong song;
  midi::MidiReadError error;
  EXPECT_TRUE(
      midi::ReadMidi(reinterpret_cast<const uint8_t*>(file.data()), file.size(), song, error))
      << error.Cause;
  return song;
}

std::string Tempo(uint32_t micros) {
  return Bytes({static_cast<int>(micros >> 16), static_cast<int>((micros >> 8) & 0xFF),
                static_cast<int>(micros & 0xFF)});
}

using TempoAt = std::pair<uint64_t, uint32_t>;
std::vector<TempoAt> Tempos(const midi::MidiSong& song) {
  std::vector<TempoAt> tempos;
  for (const auto& t : song.Tempos) tempos.emplace_back(t.Tick, t.MicrosPerQuarter);
  return tempos;
}

TEST(MidiReaderTempo, ChannelsOfOnsOffsAndRunningStatus) {
  TrackBytes t;
  t.On(0, 60, 64, 3)
      .Raw(10, Bytes({61, 70}))
      .Off(10, 60, 3)
      .On(0, 40, 90, 9)
      .Raw(5, Bytes({40, 0}));
  t.End();
  const midi::MidiSong song = Read(MidiFileBytes(0, 96, {t}));
  std::vector<int> channels;
  for (const auto& n : song.Notes) channels.push_back(n.Channel);
  EXPECT_EQ(channels, (std::vector<int>{3, 3, 3, 9, 9}));
}

TEST(MidiReaderTempo, TempoMapOfAllTracksInTimeOrder) {
  TrackBytes conductor, melody;
  conductor.Meta(0, 0x51, Tempo(500000)).Meta(384, 0x51, Tempo(600000)).End(384);
  melody.Meta(192, 0x51, Tempo(400000)).On(0, 60).Off(96, 60).End(500);
  const midi::MidiSong song = Read(MidiFileBytes(1, 96, {conductor, melody}));
  EXPECT_EQ(Tempos(song), (std::vector<TempoAt>{{0, 500000}, {192, 400000}, {384, 600000}}));
  EXPECT_EQ(song.EndTick, 788u);  // the melody ends last
}

TEST(MidiReaderTempo, PatternsOfFormatTwoFollowOneAnother) {
  TrackBytes first, second;
  first.Meta(0, 0x51, Tempo(500000)).On(0, 60).Off(96, 60).End(96);
  second.Meta(0, 0x51, Tempo(250000)).On(0, 62).Off(48, 62).End();
  const midi::MidiSong song = Read(MidiFileBytes(2, 96, {first, second}));
  EXPECT_EQ(Tempos(song), (std::vector<TempoAt>{{0, 500000}, {192, 250000}}));
  EXPECT_EQ(song.EndTick, 240u);
}

}  // namespace
