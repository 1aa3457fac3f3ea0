// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI file of a tune, read back by the MIDI reader: the tempo map from
// the clock ticks of the bars, the times of held notes, the channels of notes
// and controls, and what cannot be written; and the writer's own pieces.
#include "midi/midi_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "midi/midi_reader.h"
#include "midi/midi_writer.h"
#include "support/test_names.h"
#include "tune/tune_header.h"
#include "tune/work_bar.h"

namespace {

constexpr int kColumns = 48;
constexpr uint64_t kBarTicks = 384;  // a 4/4 bar at 96 ticks a quarter

config::DerivedConfig OrganOf(std::initializer_list<int> positions) {
  config::OrganConfig organ;
  for (int p : positions) config::TogglePosition(organ, p);
  config::DerivedConfig d;
  config::CountConfiguration(organ.UsedKeyMap, d);
  config::DeriveTables(d);
  tune::ClearWorkBar();
  return d;
}

// Bars laid out as the music file holds them.
struct Tune {
  config::DerivedConfig organ;
  tune::TuneHeader header;
  std::vector<uint8_t> bars;

  Tune(const config::DerivedConfig& d, int count)
      : organ(d), bars(static_cast<size_t>(count * kColumns * d.ColumnBytes)) {}
  void Set(int bar, int column, int position) {
    bars[((bar - 1) * kColumns + column) * organ.ColumnBytes + position / 8] |=
        static_cast<uint8_t>(1 << (position % 8));
  }
  void Hold(int bar, int from, int to, int position) {
    for (int c = from; c <= to; ++c) Set(bar, c, position);
  }
  midi::ExportedTune Export(int tickMs = 10,
                            const config::OrganProfile& profile = config::DefaultProfile()) const {
    return midi::ExportTune(header, bars.data(),
                            static_cast<int>(bars.size()) / (kColumns * organ.ColumnBytes), organ,
                            tickMs, profile);
  }
};

midi::MidiSong ReadBack(const midi::ExportedTune& tune) {
  midi::MidiSong song;
  midi::MidiReadError error;
  EXPECT_TRUE(midi::ReadMidi(tune.Bytes.data(), tune.Bytes.size(), song, error))
      << error.Cause << " at " << error.Offset;
  return song;
}

// tick, note, velocity, channel
using Event = std::tuple<uint64_t, int, int, int>;
std::vector<Event> Events(const midi::MidiSong& song) {
  std::vector<Event> events;
  for (const auto& n : song.Notes) events.emplace_back(n.Tick, n.Note, n.Velocity, n.Channel);
  return events;
}

// Middle C (position 41) and the B and A below it (42, 44), two controls.
config::DerivedConfig SmallOrgan() {
  return OrganOf({41, 42, 44, 150, 160});
}

config::OrganProfile ProfileOf(const std::string& text, int controls) {
  config::OrganProfile profile;
  EXPECT_TRUE(config::ReadOrganProfile(text, controls, profile).empty()) << text;
  return profile;
}

TEST(MidiExport, ThreeBarsOfOtherClockTicksReadBack) {
  Tune tune(SmallOrgan(), 3);
  tune.header.ClockTicks[0] = 7;
  tune.header.ClockTicks[1] = 20;
  tune.header.ClockTicks[2] = 100;
  tune.header.KeyIndex = 2;  // B flat
  tune.header.Title = "Three bars";
  // Column positions: 0 is middle C, 1 the B, 3 the A; 4 and 5 the controls.
  tune.Hold(1, 0, 11, 0);   // the first quarter of bar 1
  tune.Hold(1, 40, 47, 1);  // held across the bar line ...
  tune.Hold(2, 0, 7, 1);    // ... into bar 2
  tune.Hold(3, 47, 47, 3);  // the last column of the tune
  tune.Hold(1, 0, 47, 5);   // control 2 on through bar 1
  tune.Hold(3, 24, 24, 4);  // control 1 for one column
  const midi::ExportedTune exported =
      tune.Export(10, ProfileOf("[control 1]\nmidi = note 36 channel 10\n"
                                "[control 2]\nmidi = note 37 channel 10\n",
                                2));
  const midi::MidiSong song = ReadBack(exported);

  EXPECT_EQ(song.Format, 1);
  EXPECT_EQ(song.Tracks, 3);
  EXPECT_EQ(exported.Tracks, 3);
  EXPECT_EQ(song.TicksPerQuarter, 96);
  EXPECT_TRUE(song.HasTimeSignature);
  EXPECT_EQ(song.Numerator, 4);
  EXPECT_EQ(song.DenominatorPower, 2);
  EXPECT_EQ(midi::KeySignatureOf(song.SharpsFlats).KeyIndex, 2);
  EXPECT_EQ(song.EndTick, 3 * kBarTicks);

  // A quarter is 12 columns: 12 x 7 x 10 ms, 12 x 20 x 10 ms, 12 x 100 x 10 ms.
  ASSERT_EQ(song.Tempos.size(), 3u);
  EXPECT_EQ(song.Tempos[0].Tick, 0u);
  EXPECT_EQ(song.Tempos[0].MicrosPerQuarter, 840000u);
  EXPECT_EQ(song.Tempos[1].Tick, kBarTicks);
  EXPECT_EQ(song.Tempos[1].MicrosPerQuarter, 2400000u);
  EXPECT_EQ(song.Tempos[2].Tick, 2 * kBarTicks);
  EXPECT_EQ(song.Tempos[2].MicrosPerQuarter, 12000000u);
  EXPECT_EQ(exported.TotalMicros, 48LL * (7 + 20 + 100) * 10 * 1000);

  // 8 ticks a column; notes on channel 1, the controls as their midi keys say.
  const std::vector<Event> expected = {
      {0, 60, 100, 0}, {0, 37, 100, 9},   {96, 60, 0, 0},  {320, 59, 100, 0},  {384, 37, 0, 9},
      {448, 59, 0, 0}, {960, 36, 100, 9}, {968, 36, 0, 9}, {1144, 57, 100, 0}, {1152, 57, 0, 0}};
  EXPECT_EQ(Events(song), expected);
  EXPECT_EQ(exported.Notes, 3);
  EXPECT_EQ(exported.Controls, 2);
}

TEST(MidiExport, EqualClockTicksGiveOneTempo) {
  Tune tune(SmallOrgan(), 4);
  tune.Set(4, 47, 0);
  const midi::MidiSong song = ReadBack(tune.Export(25));
  ASSERT_EQ(song.Tempos.size(), 1u);
  EXPECT_EQ(song.Tempos[0].MicrosPerQuarter, 12u * 7 * 25 * 1000);
  EXPECT_EQ(song.EndTick, 4 * kBarTicks);
}

TEST(MidiExport, OnlyWhatTheOrganPlaysIsWritten) {
  // Positions 41 and 43 are used, 42 between them is not; no controls.
  Tune tune(OrganOf({41, 43}), 1);
  tune.Set(1, 0, 1);  // a bit at the position the organ lacks
  tune.Set(1, 0, 2);
  const midi::ExportedTune exported = tune.Export();
  const midi::MidiSong song = ReadBack(exported);
  EXPECT_EQ(exported.Tracks, 2);  // no control track
  EXPECT_EQ(Events(song), (std::vector<Event>{{0, 58, 100, 0}, {8, 58, 0, 0}}));
}

TEST(MidiExport, NotesBelowMidiNoteZeroAreLeftOut) {
  // Position 101 is MIDI note 0; 102 would be below it.
  Tune tune(OrganOf({101, 102}), 1);
  tune.Hold(1, 0, 47, 0);
  tune.Hold(1, 0, 47, 1);
  const midi::ExportedTune exported = tune.Export();
  EXPECT_EQ(exported.PositionsLeftOut, 1);
  EXPECT_EQ(Events(ReadBack(exported)), (std::vector<Event>{{0, 0, 100, 0}, {kBarTicks, 0, 0, 0}}));
}

// The profile's [midi] moves the notes: its channel, and the MIDI note of
// key-frame position 41. Notes that begin together come in the order MIDI
// out sends them, from the lowest.
TEST(MidiExport, NotesOnTheProfilesChannelAndMiddleC) {
  Tune tune(SmallOrgan(), 1);
  tune.Hold(1, 0, 11, 0);  // position 41
  tune.Hold(1, 0, 11, 3);  // position 44, three semitones lower
  const auto profile = ProfileOf("[midi]\nchannel = 3\nmiddle-c = 48\n", 2);
  EXPECT_EQ(Events(ReadBack(tune.Export(10, profile))),
            (std::vector<Event>{{0, 45, 100, 2}, {0, 48, 100, 2}, {96, 45, 0, 2}, {96, 48, 0, 2}}));
}

// The bytes of a track after its name, up to the end of the file.
std::vector<uint8_t> TrackMessages(const midi::ExportedTune& tune, const std::string& name) {
  const auto at = std::search(tune.Bytes.begin(), tune.Bytes.end(), name.begin(), name.end());
  if (at == tune.Bytes.end()) return {};
  return std::vector<uint8_t>(at + name.size(), tune.Bytes.end());
}

// The virtual organ's sound, as MIDI out sends it: the voice's program on the
// notes' channel, a register's on a channel of its own where the notes go
// while it is on, a drum's note on channel 10 for its length (80 ms of a
// 70 ms column: 8 + 1 ticks).
TEST(MidiExport, ARegisterLayersTheNotesOnItsChannelAndADrumStrikesForItsLength) {
  Tune tune(SmallOrgan(), 1);
  tune.Hold(1, 0, 23, 0);   // middle C through half the bar
  tune.Hold(1, 12, 23, 4);  // the register drawn in the second quarter
  tune.Set(1, 12, 5);       // a drum stroke as it comes in
  const midi::ExportedTune exported =
      tune.Export(10, ProfileOf("[control 1]\nrole = register\nprogram = 57\n"
                                "[control 2]\nrole = drum\nnote = 38\nlength = 80\n",
                                2));
  EXPECT_EQ(exported.Tracks, 3);
  EXPECT_EQ(exported.Notes, 2);
  EXPECT_EQ(exported.Controls, 2);
  EXPECT_EQ(Events(ReadBack(exported)), (std::vector<Event>{{0, 60, 100, 0},
                                                            {96, 60, 0, 0},
                                                            {96, 60, 100, 1},
                                                            {96, 38, 100, 9},
                                                            {105, 38, 0, 9},
                                                            {192, 60, 0, 1}}));
  const std::vector<uint8_t> notes = TrackMessages(exported, "Notes");
  ASSERT_GE(notes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(notes.begin(), notes.begin() + 4),
            (std::vector<uint8_t>{0x00, 0xC0, 19, 0x00}));  // church organ, then ...
  EXPECT_EQ(notes[4], 0xC1);                                // ... the register's program
  EXPECT_EQ(notes[5], 57);
}

struct ControlCase {
  const char* What;
  const char* Profile;            // the text of TUNEWERK.INI
  std::vector<uint8_t> Messages;  // control 1 on at column 0, off at column 12; none: no track
};

class ExportControls : public ::testing::TestWithParam<ControlCase> {};

// Control 1 of the small organ on through the first quarter, with no note:
// sent as the profile's `midi` says, or sounded as its role says; a
// register's sound is the notes' (none here) and a silent control sends
// nothing, so neither has a control track. A controller's off keeps the
// running status.
TEST_P(ExportControls, AsTheProfileSendsThem) {
  Tune tune(SmallOrgan(), 1);
  tune.Hold(1, 0, 11, 4);
  const ControlCase& c = GetParam();
  const midi::ExportedTune exported = tune.Export(10, ProfileOf(c.Profile, 2));
  EXPECT_EQ(TrackMessages(exported, "Controls"), c.Messages);
  EXPECT_EQ(exported.Tracks, c.Messages.empty() ? 2 : 3);
  EXPECT_EQ(exported.Controls, 1);
}

// The end of the track at tick 384, after an event at tick 96 and at tick 9.
#define END_AFTER_96 0x82, 0x20, 0xFF, 0x2F, 0x00
#define END_AFTER_9 0x82, 0x77, 0xFF, 0x2F, 0x00

INSTANTIATE_TEST_SUITE_P(
    Profiles, ExportControls,
    ::testing::Values(ControlCase{"silent", "", {}},
                      ControlCase{"register", "[control 1]\nrole = register\nprogram = 57\n", {}},
                      ControlCase{"drum",
                                  "[control 1]\nrole = drum\nnote = 35\nlength = 80\n",
                                  {0x00, 0x99, 35, 100, 0x09, 0x89, 35, 0, END_AFTER_9}},
                      ControlCase{"register_sent_as_a_note",
                                  "[control 1]\nrole = register\nprogram = 57\n"
                                  "midi = note 42 channel 3 velocity 90\n",
                                  {0x00, 0x92, 42, 90, 0x60, 0x82, 42, 0, END_AFTER_96}},
                      ControlCase{"controller",
                                  "[control 1]\nmidi = cc 64 channel 1 on 127 off 0\n",
                                  {0x00, 0xB0, 64, 127, 0x60, 64, 0, END_AFTER_96}},
                      ControlCase{
                          "controller_on_channel_16",
                          "[control 1]\nrole = drum\nmidi = cc 7 channel 16 on 100 off 20\n",
                          {0x00, 0xBF, 7, 100, 0x60, 7, 20, END_AFTER_96}}),
    [](const auto& info) { return std::string(info.param.What); });

TEST(MidiExport, BarsTooSlowForATempoEventTakeTheSlowest) {
  Tune tune(SmallOrgan(), 2);
  tune.header.ClockTicks[0] = 1;
  tune.header.ClockTicks[1] = 100;
  const midi::ExportedTune exported = tune.Export(1000);
  EXPECT_EQ(exported.SlowBars, 1);
  const midi::MidiSong song = ReadBack(exported);
  ASSERT_EQ(song.Tempos.size(), 2u);
  EXPECT_EQ(song.Tempos[0].MicrosPerQuarter, 12000000u);
  EXPECT_EQ(song.Tempos[1].MicrosPerQuarter, midi::kMaxMicrosPerQuarter);
}

TEST(MidiExport, PlayTimeText) {
  EXPECT_EQ(midi::PlayTimeText(0), "0:00.0");
  EXPECT_EQ(midi::PlayTimeText(65'349'999), "1:05.3");
  EXPECT_EQ(midi::PlayTimeText(599'960'000), "10:00.0");
}

TEST(MidiWriter, VariableLengthQuantities) {
  const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> cases = {
      {0, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& [value, bytes] : cases) {
    std::vector<uint8_t> out;
    midi::AppendQuantity(out, value);
    EXPECT_EQ(out, bytes) << value;
  }
}

TEST(MidiWriter, RunningStatusEndsAtAMetaEvent) {
  midi::TrackWriter track;
  midi::WriteChannelMessage(track, 0, 0x90, 60, 100);
  midi::WriteChannelMessage(track, 200, 0x90, 62, 100);  // same status: left out
  midi::WriteTempo(track, 200, 500000);
  midi::WriteChannelMessage(track, 200, 0x90, 64, 100);  // after the meta event: written
  midi::WriteEndOfTrack(track, 300);
  EXPECT_EQ(track.Bytes, (std::vector<uint8_t>{0x00, 0x90, 60,   100,  0x81, 0x48, 62,   100,
                                               0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00,
                                               0x90, 64,   100,  0x64, 0xFF, 0x2F, 0x00}));
}

}  // namespace
