// SPDX-License-Identifier: GPL-2.0-or-later
// --info TUNEWERK.INI: what the profile says for each used control of the
// organ, the voice, the MIDI mapping with the organ's notes, and the problems
// with their lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/organ_config.h"
#include "shell/file_info.h"

namespace {

// Notes at positions 17 to 53 (C6 down to C3 as the staff reads them) and two controls.
shell::Organ TwoControlOrgan() {
  config::OrganConfig c;
  for (int p = 17; p <= 53; ++p) config::TogglePosition(c, p);
  config::TogglePosition(c, 144);
  config::TogglePosition(c, 145);
  const auto record = config::EncodeConfig(c);
  return shell::OrganOf(std::vector<uint8_t>(record.begin(), record.end()));
}

TEST(InfoProfile, EveryUsedControlTheVoiceAndTheMapping) {
  const shell::FileInfo info = shell::DescribeProfile(
      "[control 1]\nrole = register\nname = Trumpet\nprogram = 57\n"
      "[control 2]\nrole = drum\nname = Bass drum\nnote = 35\nlength = 80\n"
      "midi = cc 64 channel 2 on 100 off 3\n"
      "[voice]\nprogram = 20\ngain = 0.5\n[midi]\nchannel = 4\n",
      TwoControlOrgan());
  EXPECT_EQ(info.Kind, "organ profile");
  EXPECT_TRUE(info.Problems.empty());
  ASSERT_GT(info.Lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(info.Lines.begin(), info.Lines.begin() + 6),
            (std::vector<std::string>{
                "Controls: 2 on this organ",
                "Control 1: register, Trumpet, program 57; MIDI program 57 on channel 1, "
                "the notes there while it is on",
                "Control 2: drum, Bass drum, note 35, 80 ms; MIDI cc 64 channel 2 on "
                "100 off 3, as its midi key says",
                "Voice: the Debian General MIDI soundfont that is found, program 20 "
                "when no register is on, gain 0.5",
                "MIDI: notes on channel 4 with the voice's program 20; key-frame "
                "position 41 (middle C on the staff) is MIDI note 60 (C4)",
                "Notes of the organ: MIDI note 84 (C6) down to MIDI note 48 (C3) "
                "(key-frame positions 17 to 53)",
            }));
  EXPECT_EQ(info.Lines[6], "Book: the figures in force, each with where it comes from");
}

TEST(InfoProfile, TheBookFiguresSayWhereTheyComeFrom) {
  const shell::FileInfo info =
      shell::DescribeProfile("[book]\ntrack-pitch = 3.5\nmin-gap = 1.5\nkerf = 0.2\n",
                             TwoControlOrgan());
  const auto has = [&](const std::string& line) {
    return std::find(info.Lines.begin(), info.Lines.end(), line) != info.Lines.end();
  };
  EXPECT_TRUE(has("  track-pitch = 3.5 mm  (TUNEWERK.INI line 2)"))
      << ::testing::PrintToString(info.Lines);
  EXPECT_TRUE(has("  min-gap = 1.5 mm  (TUNEWERK.INI line 3)"));
  EXPECT_TRUE(has("  max-slot = 60 mm  (default)"));
  EXPECT_TRUE(has("  kerf = 0.2 mm  (TUNEWERK.INI line 4)"));
}

TEST(InfoProfile, ControlsNotInTheFileAreSilentAndSendNothing) {
  const shell::FileInfo info = shell::DescribeProfile("[midi]\nmiddle-c = 72\n", TwoControlOrgan());
  ASSERT_GT(info.Lines.size(), 6u);
  EXPECT_EQ(info.Lines[2], "Control 2: silent (not in the file); MIDI nothing");
  EXPECT_EQ(info.Lines[4],
            "MIDI: notes on channel 1 with the voice's program 19; key-frame position 41 "
            "(middle C on the staff) is MIDI note 72 (C5)");
  EXPECT_EQ(info.Lines[5],
            "Notes of the organ: MIDI note 96 (C7) down to MIDI note 60 (C4) (key-frame "
            "positions 17 to 53)");
}

TEST(InfoProfile, ProblemsWithTheirLines) {
  const shell::FileInfo info = shell::DescribeProfile(
      "[control 1]\nprogram = 300\n\n[control 3]\nrole = drum\n[voice]\ncolour = red\n",
      TwoControlOrgan());
  EXPECT_EQ(info.Problems, (std::vector<std::string>{
                               "TUNEWERK.INI line 2: program `300` is not 0 to 127 in [control 1]",
                               "TUNEWERK.INI line 4: [control 3]: the organ has 2 "
                               "controls; its keys are ignored",
                               "TUNEWERK.INI line 7: unknown key `colour` in [voice]"}));
  // What was not taken keeps its default.
  EXPECT_EQ(info.Lines[1], "Control 1: silent; MIDI nothing");
}

// A name written in UTF-8 is kept in the PC character set and shown in
// UTF-8 again; every problem begins with the file's name as given.
TEST(InfoProfile, NamesInUtf8AndProblemsUnderTheNameGiven) {
  const shell::FileInfo info = shell::DescribeProfile(
      "[control 1]\nrole = drum\nname = Glöckchen\n[control 2]\nname = Grün €\n", TwoControlOrgan(),
      "old/organ.ini");
  ASSERT_GE(info.Lines.size(), 3u);
  EXPECT_EQ(info.Lines[1],
            "Control 1: drum, Glöckchen, note 36, 100 ms; MIDI note 36 channel 10 for 100 ms");
  EXPECT_EQ(info.Lines[2], "Control 2: silent; MIDI nothing");
  EXPECT_EQ(info.Problems, (std::vector<std::string>{
                               "old/organ.ini line 5: name holds U+20AC, which is not a letter or "
                               "sign of the PC character set, in [control 2]"}));
  EXPECT_TRUE(info.ProblemsNameTheFile);
}

// The soundfont is put to the synthesizer's check: a refusal is a problem
// on the soundfont's line, among the others in the order of the lines.
TEST(InfoProfile, ASoundfontTheSynthesizerRefusesIsAProblem) {
  std::vector<std::string> asked;
  const auto refuse = [&asked](const std::string& soundfont) {
    asked.push_back(soundfont);
    return std::string("is not a soundfont that the synthesizer can load");
  };
  const shell::FileInfo info = shell::DescribeProfile(
      "[voice]\nprogram = 300\nsoundfont = organ.sf2\n[midi]\ncolour = red\n", TwoControlOrgan(),
      "TUNEWERK.INI", refuse);
  EXPECT_EQ(asked, std::vector<std::string>{"organ.sf2"});
  EXPECT_EQ(info.Problems,
            (std::vector<std::string>{
                "TUNEWERK.INI line 2: program `300` is not 0 to 127 in [voice]",
                "TUNEWERK.INI line 3: soundfont `organ.sf2` is not a soundfont that the "
                "synthesizer can load in [voice]: --render refuses it, and the virtual organ "
                "plays silently",
                "TUNEWERK.INI line 5: unknown key `colour` in [midi]"}));

  // One that loads, and a profile without a soundfont: nothing to say.
  const auto take = [](const std::string&) { return std::string(); };
  EXPECT_TRUE(shell::DescribeProfile("[voice]\nsoundfont = organ.sf2\n", TwoControlOrgan(),
                                     "TUNEWERK.INI", take)
                  .Problems.empty());
  asked.clear();
  EXPECT_TRUE(
      shell::DescribeProfile("[voice]\nprogram = 3\n", TwoControlOrgan(), "TUNEWERK.INI", refuse)
          .Problems.empty());
  EXPECT_TRUE(asked.empty());
}

TEST(InfoProfile, WithoutAnOrganOnlyTheControlsOfTheFile) {
  const shell::FileInfo info =
      shell::DescribeProfile("[control 7]\nrole = drum\nname = Snare\n", shell::Organ{});
  ASSERT_GE(info.Lines.size(), 2u);
  EXPECT_EQ(info.Lines[0], "Controls: not known without TUNEWERK.CON in the working folder");
  EXPECT_EQ(info.Lines[1],
            "Control 7: drum, Snare, note 42, 100 ms; MIDI note 42 channel 10 for 100 ms");
  EXPECT_TRUE(info.Problems.empty());
}

// What MIDI out sends for each kind of control, the channels of the
// registers' programs counted past the notes' channel, channel 10 and the
// channels that midi keys use.
TEST(InfoProfile, EachControlsMidiAsMidiOutSendsIt) {
  config::OrganConfig c;
  for (int p = 17; p <= 53; ++p) config::TogglePosition(c, p);
  for (int p = 144; p < 150; ++p) config::TogglePosition(c, p);
  const auto record = config::EncodeConfig(c);
  const shell::FileInfo info = shell::DescribeProfile(
      "[control 1]\nmidi = note 50 channel 1\n"
      "[control 2]\nrole = register\nprogram = 40\n"
      "[control 3]\nrole = register\nprogram = 20\n"
      "[control 4]\nrole = register\nprogram = 40\n"
      "[control 5]\nrole = register\n"
      "[control 6]\nrole = register\nprogram = 41\n"
      "[voice]\nprogram = 20\n[midi]\nchannel = 2\nbaud = 31250\n",
      shell::OrganOf(std::vector<uint8_t>(record.begin(), record.end())));
  EXPECT_EQ(std::vector<std::string>(info.Lines.begin() + 1, info.Lines.begin() + 8),
            (std::vector<std::string>{
                "Control 1: silent; MIDI note 50 channel 1 velocity 100, as its midi key says",
                "Control 2: register, program 40; MIDI program 40 on channel 3, the notes there "
                "while it is on",
                "Control 3: register, program 20; MIDI the notes on channel 2, as with no "
                "register on",
                "Control 4: register, program 40; MIDI program 40 on channel 3, the notes there "
                "while it is on",
                "Control 5: register, the voice's program 20; MIDI the notes on channel 2, as "
                "with no register on",
                "Control 6: register, program 41; MIDI program 41 on channel 4, the notes there "
                "while it is on",
                "Voice: the Debian General MIDI soundfont that is found, program 20 when no "
                "register is on, gain the synthesizer's own",
            }));
  EXPECT_EQ(info.Lines[8],
            "MIDI: notes on channel 2 with the voice's program 20; key-frame position 41 "
            "(middle C on the staff) is MIDI note 60 (C4); a serial line at 31250 baud");
}

// A middle-c that puts notes of the organ outside MIDI's 0 to 127 is a
// problem of the profile, on its line (or of the default, which a wide
// organ's low notes pass).
struct MiddleCCase {
  const char* Name;
  const char* Profile;
  int LastNote;  // the organ's notes: key-frame positions 17 to LastNote
  std::vector<std::string> Problems;
};

class InfoMiddleC : public ::testing::TestWithParam<MiddleCCase> {};

TEST_P(InfoMiddleC, NotesOutsideMidiAreAProblem) {
  config::OrganConfig c;
  for (int p = 17; p <= GetParam().LastNote; ++p) config::TogglePosition(c, p);
  const auto record = config::EncodeConfig(c);
  const shell::FileInfo info = shell::DescribeProfile(
      GetParam().Profile, shell::OrganOf(std::vector<uint8_t>(record.begin(), record.end())));
  EXPECT_EQ(info.Problems, GetParam().Problems);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, InfoMiddleC,
    ::testing::Values(
        MiddleCCase{"InRange", "[midi]\nmiddle-c = 84\n", 53, {}},
        MiddleCCase{"AtTheTop", "[midi]\nmiddle-c = 103\n", 53, {}},
        MiddleCCase{"AboveTheTop",
                    "; a profile\n[midi]\nchannel = 2\nmiddle-c = 127\n",
                    53,
                    {"TUNEWERK.INI line 4: middle-c 127 puts 24 of the organ's notes outside MIDI "
                     "notes 0 to 127: MIDI out and --export-midi cannot send them"}},
        MiddleCCase{"BelowTheBottom",
                    "[midi]\nmiddle-c = 0\n[voice]\ncolour = red\n",
                    53,
                    {"TUNEWERK.INI line 2: middle-c 0 puts 12 of the organ's notes outside MIDI "
                     "notes 0 to 127: MIDI out and --export-midi cannot send them",
                     "TUNEWERK.INI line 4: unknown key `colour` in [voice]"}},
        MiddleCCase{"TheDefaultOnAWideOrgan",
                    "",
                    110,
                    {"TUNEWERK.INI: the default middle-c 60 puts 9 of the organ's notes outside "
                     "MIDI notes 0 to 127: MIDI out and --export-midi cannot send them"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
