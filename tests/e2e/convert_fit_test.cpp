// SPDX-License-Identifier: GPL-2.0-or-later
// --convert --fit on the real binary, with the demo organ: a MIDI file whose
// notes lie a fifth above the organ's range converts, transposed a fifth
// down, into the music file of the same tune written where it fits; the
// settings file is not changed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "midi/midi_builder.h"

using namespace testsupport;

namespace {

// The demo organ's notes, MIDI 84 (its top C) down to 48, each to its place.
std::string ChromaticSettings() {
  std::string s(249, '\0');
  s[0] = 6;
  for (int midi = 48; midi <= 84; ++midi) s[1 + (128 - midi)] = static_cast<char>(85 - midi);
  return s;
}

// A melody and a bass in two tracks, every note `shift` semitones from the
// notes of the demo organ's range (48 to 84).
std::string Song(int shift) {
  TrackBytes conductor, melody, bass;
  conductor.TimeSignature(0, 4, 2).End(768);
  for (int note : {72, 76, 79, 84, 81, 77}) melody.On(0, note + shift).Off(64, note + shift);
  melody.End();
  for (int note : {48, 55, 48}) bass.On(0, note + shift).Off(128, note + shift);
  bass.End();
  return MidiFileBytes(1, 96, {conductor, melody, bass});
}

TEST(ConvertFit, AFifthAboveTheRangeIsTransposedDown) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", ChromaticSettings());
  folder.Write("high.mid", Song(7));
  folder.Write("fits.mid", Song(0));

  auto fitted = RunProgramRaw(folder, {"--convert", "--fit", "high.mid", "FITTED"});
  ASSERT_EQ(fitted.exitCode, 0) << fitted.err;
  EXPECT_EQ(fitted.out.substr(0, fitted.out.find('\n') + 1),
            "Transposed -7 semitones to fit the organ: 9 of 9 notes on its notes\n");
  auto plain = RunProgramRaw(folder, {"--convert", "fits.mid", "PLAIN"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(folder.Read("FITTED.exp"), folder.Read("PLAIN.exp"));
  EXPECT_EQ(folder.Read("Midiconv.set"), ChromaticSettings());

  // Without --fit the notes above the top C are lost.
  auto unfitted = RunProgramRaw(folder, {"--convert", "high.mid", "UNFITTED"});
  ASSERT_EQ(unfitted.exitCode, 0) << unfitted.err;
  EXPECT_EQ(unfitted.out.find("Transposed"), std::string::npos);
  EXPECT_NE(folder.Read("UNFITTED.exp"), folder.Read("PLAIN.exp"));
}

TEST(ConvertFit, EachFileGetsItsOwnTransposition) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", ChromaticSettings());
  folder.Write("low.mid", Song(-12));
  folder.Write("fits.mid", Song(0));
  auto run = RunProgramRaw(folder, {"--convert", "low.mid", "fits.mid", "--fit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Transposed +12 semitones to fit the organ: 9 of 9 notes"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Transposed +0 semitones to fit the organ: 9 of 9 notes"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(folder.Read("low.exp"), folder.Read("fits.exp"));
}

}  // namespace
