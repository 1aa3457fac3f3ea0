// SPDX-License-Identifier: GPL-2.0-or-later
// The transposition that fits a MIDI file to the organ: the most notes onto
// notes of the organ through the shifted note map, the smallest shift among
// equals, and the shifted map as F4 and F5 would make it.
#include "midi/range_fit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "config/organ_config.h"
#include "tune/work_bar.h"

namespace {

// A chromatic organ of 13 notes, key-frame positions 29 to 41, with a note
// map that sends MIDI 48 to 60 onto its places 12 down to 0 (the fit works on
// the note map alone, whatever pitch the positions sound).
struct Fixture {
  config::DerivedConfig organ;
  std::array<uint8_t, midi::kNoteMapEntries> map{};
  Fixture() {
    config::OrganConfig c;
    for (int p = 29; p <= 41; ++p) config::TogglePosition(c, p);
    config::CountConfiguration(c.UsedKeyMap, organ);
    config::DeriveTables(organ);
    tune::ClearWorkBar();
    for (int m = 48; m <= 60; ++m)
      map[midi::NoteMapEntryOf(m) - 1] = static_cast<uint8_t>(60 - m + 1);
  }
};

midi::MidiSong Song(std::initializer_list<int> notes) {
  midi::MidiSong song;
  uint64_t tick = 0;
  for (int n : notes) {
    song.Notes.push_back({tick, static_cast<uint8_t>(n), 64});
    song.Notes.push_back({tick + 10, static_cast<uint8_t>(n), 0});
    tick += 20;
  }
  return song;
}

TEST(RangeFit, ShiftsByCase) {
  struct Case {
    const char* what;
    midi::MidiSong song;
    int shift;
    long long on;
  };
  const std::vector<Case> cases = {
      {"in range", Song({48, 52, 55, 60}), 0, 4},
      {"a fifth above", Song({55, 59, 62, 67, 67}), -7, 5},
      {"an octave below", Song({36, 40, 43, 48}), 12, 4},
      // 61 and 72 cannot both fit: one semitone down takes 61 and 59.
      {"the most notes win", Song({59, 61, 72}), -1, 2},
      // Down 1 or up 1 both bring one of the two on; the upward one wins.
      {"the upward of equals", Song({47, 61}), 1, 1},
      {"no notes", Song({}), 0, 0},
      {"too far to fit", Song({100, 101}), 0, 0},
  };
  Fixture f;
  for (const Case& c : cases) {
    const midi::RangeFit fit = midi::FitRange(c.song, f.map, f.organ);
    EXPECT_EQ(fit.Shift, c.shift) << c.what;
    EXPECT_EQ(fit.NotesOn, c.on) << c.what;
    EXPECT_EQ(fit.Notes, static_cast<long long>(c.song.Notes.size() / 2)) << c.what;
  }
}

// The same organ with four controls, which follow its notes in the column
// (positions 13 to 16), and a note map that goes on below the organ's notes
// onto them: MIDI 44 to 47 reach the controls, not notes.
TEST(RangeFit, NotesOnControlsDoNotFit) {
  Fixture f;
  config::OrganConfig c;
  for (int p = 29; p <= 41; ++p) config::TogglePosition(c, p);
  for (int p = 144; p <= 147; ++p) config::TogglePosition(c, p);
  config::CountConfiguration(c.UsedKeyMap, f.organ);
  config::DeriveTables(f.organ);
  for (int m = 44; m <= 47; ++m)
    f.map[midi::NoteMapEntryOf(m) - 1] = static_cast<uint8_t>(60 - m + 1);
  struct Case {
    const char* what;
    midi::MidiSong song;
    int shift;
    long long on;
  };
  const std::vector<Case> cases = {
      {"a melody below, onto the controls", Song({44, 45, 46, 47}), 4, 4},
      {"half on notes, half on controls", Song({47, 48, 49}), 1, 3},
      {"in range", Song({48, 52, 55, 60}), 0, 4},
  };
  for (const Case& k : cases) {
    const midi::RangeFit fit = midi::FitRange(k.song, f.map, f.organ);
    EXPECT_EQ(fit.Shift, k.shift) << k.what;
    EXPECT_EQ(fit.NotesOn, k.on) << k.what;
  }
}

// Channel 10 is drums: its notes never count towards the shift, however many
// would land on the organ with another one. Up an octave would bring the seven
// drum notes below the range on, and one melody note.
TEST(RangeFit, DrumsDoNotCount) {
  Fixture f;
  midi::MidiSong song = Song({48, 52, 55, 60});
  for (int drum : {36, 38, 42, 42, 42, 42, 42}) {
    song.Notes.push_back({500, static_cast<uint8_t>(drum), 100, midi::kDrumChannel});
    song.Notes.push_back({510, static_cast<uint8_t>(drum), 0, midi::kDrumChannel});
  }
  const midi::RangeFit fit = midi::FitRange(song, f.map, f.organ);
  EXPECT_EQ(fit.Shift, 0);
  EXPECT_EQ(fit.NotesOn, 4);
  EXPECT_EQ(fit.Notes, 4);
  EXPECT_EQ(fit.Drums, 7);
}

// Each MIDI note off the organ takes the value of its nearest octave that
// lands on one of the organ's notes, of two as near the higher.
TEST(RangeFit, OctaveFolds) {
  Fixture f;
  const auto folds = midi::OctaveFolds(f.map, f.organ);
  struct Case {
    int note, value;
  };
  const Case cases[] = {
      {36, 13},  // an octave below 48
      {47, 2},   // an octave below 59
      {61, 12},  // 73 is off the map, 49 on
      {84, 1},   // two octaves above 60
      {100, 9},  // four octaves down to 52
      {5, 8},    // no entry in the map at all: 53
      {54, 0},   // on the organ already
      {120, 1},  // five octaves down to 60
  };
  for (const Case& k : cases) EXPECT_EQ(folds[k.note], k.value) << k.note;
  for (int m = 48; m <= 60; ++m) EXPECT_EQ(folds[m], 0) << m;
}

// A place the organ lacks folds like a note off the map; a control is the
// organ's own and is left as mapped.
TEST(RangeFit, OctaveFoldsOfLackingPlacesAndControls) {
  Fixture f;
  config::OrganConfig c;
  for (int p = 29; p <= 47; ++p)
    if (p != 35) config::TogglePosition(c, p);  // column position 6 missing
  config::TogglePosition(c, 144);               // one control, after the notes
  config::CountConfiguration(c.UsedKeyMap, f.organ);
  config::DeriveTables(f.organ);
  ASSERT_EQ(f.organ.NoteSpan, 19);
  // MIDI 54 goes to the missing place 6; 66 is mapped to 60's place.
  f.map[midi::NoteMapEntryOf(66) - 1] = 1;
  f.map[midi::NoteMapEntryOf(40) - 1] = 20;  // the control
  const auto folds = midi::OctaveFolds(f.map, f.organ);
  EXPECT_EQ(f.map[midi::NoteMapEntryOf(54) - 1], 7);
  EXPECT_EQ(folds[54], 1);
  EXPECT_EQ(folds[40], 0);
  EXPECT_EQ(folds[28], 9);  // an octave up is the control: two octaves up, onto 52
}

TEST(RangeFit, ShiftedMapIsTheTransposedOne) {
  Fixture f;
  auto down = f.map;
  for (int i = 0; i < 7; ++i) midi::TransposeDown(down);
  EXPECT_EQ(midi::ShiftedNoteMap(f.map, -7), down);
  auto up = f.map;
  for (int i = 0; i < 12; ++i) midi::TransposeUp(up);
  EXPECT_EQ(midi::ShiftedNoteMap(f.map, 12), up);
  EXPECT_EQ(midi::ShiftedNoteMap(f.map, 0), f.map);
  // Down 7: MIDI 67 takes the place MIDI 60 had, the top of the organ.
  EXPECT_EQ(down[midi::NoteMapEntryOf(67) - 1], 1);
}

}  // namespace
