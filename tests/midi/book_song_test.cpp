// SPDX-License-Identifier: GPL-2.0-or-later
// A book's holes as the song the MIDI conversion takes: times through the
// tempo annotations into ticks, the signature, the order of events at one
// tick; drum and register tracks onto the controls of their role and name,
// else of their order, and what finds no control named; the clock ticks a
// book's tempo gives the bars.
#include "midi/book_song.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_names.h"

namespace {

using exchange::Annotation;
using exchange::AnnotationKind;
using exchange::Book;
using exchange::ScaleTrack;
using exchange::TrackKind;

ScaleTrack Note(int number, int midi) {
  ScaleTrack t;
  t.Number = number;
  t.MidiNote = midi;
  return t;
}

ScaleTrack Drum(int number, int code) {
  ScaleTrack t = Note(number, code);
  t.Kind = TrackKind::Drum;
  return t;
}

ScaleTrack Register(int number, const std::string& set, const std::string& stop) {
  ScaleTrack t;
  t.Number = number;
  t.Kind = TrackKind::RegisterStart;
  t.RegisterSet = set;
  t.Register = stop;
  return t;
}

ScaleTrack Reset(int number, const std::string& set) {
  ScaleTrack t;
  t.Number = number;
  t.Kind = TrackKind::RegisterReset;
  t.RegisterSet = set;
  t.ResetAll = set.empty();
  return t;
}

Annotation Tempo(long long at, long long beat) {
  Annotation a;
  a.Kind = AnnotationKind::Tempo;
  a.Timestamp = at;
  a.BeatLength = beat;
  return a;
}

Book BookOf(std::vector<ScaleTrack> tracks, std::vector<exchange::Hole> holes) {
  Book book;
  book.Scale.Tracks = std::move(tracks);
  book.Scale.TrackCount = book.Scale.Tracks.empty() ? 0 : book.Scale.Tracks.back().Number + 1;
  book.Holes = std::move(holes);
  return book;
}

struct Event {
  uint64_t tick;
  int note, velocity, channel;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.tick << ", " << e.note << ", " << e.velocity << ", " << e.channel << "}";
}

std::vector<Event> EventsOf(const midi::MidiSong& song) {
  std::vector<Event> events;
  for (const midi::MidiNote& n : song.Notes)
    events.push_back({n.Tick, n.Note, n.Velocity, n.Channel});
  return events;
}

TEST(SongOfBook, TimesGoThroughEachTempoIntoTicks) {
  // A quarter of 0.5 s, then from 2 s one of 0.25 s: 960 ticks each.
  Book book = BookOf({Note(0, 60), Note(1, 62)},
                     {{0, 500000, 0}, {1000000, 1000000, 1}, {2000000, 250000, 0},
                      {2500000, 125000, 1}});
  book.Annotations = {Tempo(2000000, 250000), Tempo(0, 500000)};
  const midi::MidiSong song = midi::SongOfBook(book, {});
  EXPECT_EQ(song.TicksPerQuarter, midi::kBookTicksPerQuarter);
  EXPECT_EQ(EventsOf(song), (std::vector<Event>{{0, 60, 64, 0},
                                                {960, 60, 0, 0},
                                                {1920, 62, 64, 0},
                                                {3840, 62, 0, 0},
                                                {3840, 60, 64, 0},
                                                {4800, 60, 0, 0},
                                                {5760, 62, 64, 0},
                                                {6240, 62, 0, 0}}));
  ASSERT_EQ(song.Tempos.size(), 2u);
  EXPECT_EQ(song.Tempos[1].Tick, 3840u);
  EXPECT_EQ(song.Tempos[1].MicrosPerQuarter, 250000u);
  // No signature: 4/4.
  EXPECT_FALSE(song.HasTimeSignature);
  EXPECT_EQ(song.Numerator, 4);
  EXPECT_EQ(song.DenominatorPower, 2);
}

TEST(SongOfBook, AHoleThatFollowsAnotherOnItsTrackStrikesAnewAndNoLengthIsNoHole) {
  // No tempo: a quarter of half a second. The second hole starts where the
  // first ends; the third is shorter than a tick.
  Book book = BookOf({Note(0, 60)}, {{0, 250000, 0}, {250000, 250000, 0}, {600000, 100, 0}});
  Annotation signature;
  signature.Kind = AnnotationKind::Signature;
  signature.Numerator = 6;
  signature.Denominator = 8;
  book.Annotations = {signature};
  const midi::MidiSong song = midi::SongOfBook(book, {});
  EXPECT_EQ(EventsOf(song), (std::vector<Event>{
                                {0, 60, 64, 0}, {480, 60, 0, 0}, {480, 60, 64, 0}, {960, 60, 0, 0}}));
  EXPECT_TRUE(song.HasTimeSignature);
  EXPECT_EQ(song.Numerator, 6);
  EXPECT_EQ(song.DenominatorPower, 3);
}

TEST(SongOfBook, ControlTracksComeOnTheirPlaceAndTheUnplacedAreLeftOut) {
  Book book = BookOf({Note(0, 60), Drum(1, 36), Register(2, "R", "Flute")},
                     {{0, 500000, 1}, {0, 500000, 2}, {0, 500000, 0}});
  const midi::MidiSong song = midi::SongOfBook(book, {0, 41, 0});
  EXPECT_EQ(EventsOf(song),
            (std::vector<Event>{{0, 41, 64, midi::kPlaceChannel},
                                {0, 60, 64, 0},
                                {960, 41, 0, midi::kPlaceChannel},
                                {960, 60, 0, 0}}));
}

// The demo-like organ: 4 note places, then controls 1 to 4 at places 4 to 7.
struct Organ {
  config::OrganProfile profile;
  config::DerivedConfig derived;
  Organ() {
    derived.NoteSpan = 4;
    derived.UsedPositionMask[0] = 0xFF;
    const std::pair<config::ControlRole, const char*> controls[] = {
        {config::ControlRole::Register, "Violin pipes"},
        {config::ControlRole::Register, "Flute pipes"},
        {config::ControlRole::Drum, "Bass drum"},
        {config::ControlRole::Drum, "Snare drum"},
    };
    for (int k = 0; k < 4; ++k) {
      profile.Controls[k].Role = controls[k].first;
      profile.Controls[k].Name = controls[k].second;
    }
    profile.Controls[2].Note = 36;
    profile.Controls[3].Note = 38;
  }
};

struct PlaceCase {
  const char* name;
  std::vector<ScaleTrack> tracks;
  std::vector<exchange::PipeStopSet> sets;
  std::vector<int> places;  // by track
  std::vector<std::string> unplaced;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class PlaceControlsTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceControlsTest, EachTrackFindsItsControl) {
  const PlaceCase& c = GetParam();
  Book book = BookOf(c.tracks, {{0, 10, static_cast<int>(c.tracks.size()) - 1}});
  book.Scale.PipeStopSets = c.sets;
  const Organ organ;
  const midi::ControlPlaces places = midi::PlaceControls(book, organ.profile, organ.derived);
  EXPECT_EQ(places.PlaceOfTrack, c.places);
  EXPECT_EQ(places.Unplaced, c.unplaced);
}

INSTANTIATE_TEST_SUITE_P(
    Books, PlaceControlsTest,
    ::testing::Values(
        PlaceCase{"drums by their note, registers by their name in any case",
                  {Note(0, 60), Drum(1, 38), Drum(2, 36), Register(3, "R", "flute PIPES")},
                  {},
                  {0, 8, 7, 6},
                  {}},
        PlaceCase{"names that match none take the controls of the role left, in order",
                  {Register(0, "R", "Trumpet"), Register(1, "R", "Violin pipes"), Drum(2, 49)},
                  {},
                  {6, 5, 7},
                  {}},
        PlaceCase{"more tracks of a role than controls: the last are named",
                  {Drum(0, 36), Drum(1, 38), Drum(2, 49), Reset(3, "")},
                  {},
                  {7, 8, 0, 0},
                  {"Track 2 (drum CRASH_CYMBAL_1): no drum control of this organ is left for it; "
                   "0 holes left out",
                   "Track 3 (reset of all registers): no silent control of this organ is left "
                   "for it; 1 hole left out"}},
        PlaceCase{"a pipe stop that is no register wants a silent control",
                  {Register(0, "CONTROLS", "Violin pipes")},
                  {{"CONTROLS", {{"Violin pipes", false}}}},
                  {0},
                  {"Track 0 (register CONTROLS:Violin pipes): no silent control of this organ "
                   "is left for it; 1 hole left out"}}),
    testsupport::CaseName());

TEST(SetClockTicksForSong, TheBooksTempoGivesEachBarItsTicks) {
  // Bars of 2 s at 48 columns, then from bar 3 of 5.76 s; 10 ms a clock tick.
  Book book = BookOf({Note(0, 60)}, {{0, 10, 0}});
  book.Annotations = {Tempo(0, 500000), Tempo(4000000, 1440000)};
  const midi::MidiSong song = midi::SongOfBook(book, {});
  tune::TuneHeader header;
  EXPECT_EQ(midi::SetClockTicksForSong(song, 48, 0, 10, 3, header), 0);
  EXPECT_EQ(header.ClockTicks[0], 4);  // 41.7 ms a column
  EXPECT_EQ(header.ClockTicks[1], 4);
  EXPECT_EQ(header.ClockTicks[2], 12);
  EXPECT_EQ(header.ClockTicks[319], 12);
  // Twice the columns a bar: half the ticks each; at 1 ms a tick the slow
  // bars need more than a bar may take.
  EXPECT_EQ(midi::SetClockTicksForSong(song, 96, 0, 10, 3, header), 0);
  EXPECT_EQ(header.ClockTicks[0], 2);
  EXPECT_EQ(midi::SetClockTicksForSong(song, 48, 0, 1, 3, header), 1);
  EXPECT_EQ(header.ClockTicks[2], tune::kMaxClockTicks);
}

}  // namespace
