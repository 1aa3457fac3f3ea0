// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --render and the editor's Alt+W on the real binary: the same
// bytes every time, silence where the tune has no note and sound where it
// has, the length of the play and the release, and names refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "render_e2e_helpers.h"
#include "support/test_names.h"

using namespace testsupport;
using namespace voicese2e;
using namespace rendere2e;

namespace {

uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

TEST(Render, TwiceGivesTheSameBytesOfThePlaysLengthAndTheRelease) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  auto first = RunProgramRaw(folder, {"--render", "TUNE"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string one = folder.Read("TUNE.wav");
  auto second = RunProgramRaw(folder, {"--render", "TUNE.exp", "AGAIN.wav"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(folder.Read("AGAIN.wav"), one);
  EXPECT_EQ(first.out,
            "TUNE.wav: 0:06.4 of sound (282681 frames at 44100 Hz, stereo) from "
            "TUNE.exp\n");
  EXPECT_EQ(first.err, "rendered 0:04.9 of 0:04.9 (100 %)\n");

  ASSERT_GE(one.size(), 44u);
  EXPECT_EQ(one.substr(0, 4), "RIFF");
  EXPECT_EQ(one.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(one, 24), 44100u);
  // (10 + 48 x 10 + 1) ticks of 10 ms, and the release.
  const long long frames = std::llround((4.91 + kReleaseMs / 1000.0) * kRate);
  EXPECT_EQ(Le32(one, 40), 4u * frames);
  EXPECT_EQ(ReadWave(one).Frames(), frames);
}

TEST(Render, SilentWhereTheTuneHasNoNoteAndSoundingWhereItHas) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  ASSERT_EQ(RunProgramRaw(folder, {"--render", "TUNE"}).exitCode, 0);
  const Wave w = ReadWave(folder.Read("TUNE.wav"));
  EXPECT_EQ(w.Peak(0, 0.099), 0);       // the lead-in
  EXPECT_GT(w.Peak(0.15, 1.25), 1000);  // middle C
  EXPECT_LT(w.Peak(3.5, 6.41), 30);     // long after it: nothing but the last of the echo
}

TEST(Render, ACompressedFileRendersAsItPlays) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  ASSERT_EQ(RunProgramRaw(folder, {"--compress", "TUNE"}).exitCode, 0);
  auto run = RunProgramRaw(folder, {"--render", "TUNE.asc", "ASC.wav"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Wave w = ReadWave(folder.Read("ASC.wav"));
  // The records of the save without the lead-in: 1.2 s of C, and the rest
  // of the bar as far as the save goes (the last used bar whole).
  EXPECT_GT(w.Peak(0.05, 1.15), 1000);
  EXPECT_LT(w.Peak(3.4, 4.8), 30);
}

TEST(Render, FlacByItsName) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  auto run = RunProgramRaw(folder, {"--render", "TUNE", "TUNE.flac"});
  if (run.exitCode == 2 && run.err.find("cannot write FLAC") != std::string::npos)
    GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("TUNE.flac").substr(0, 4), "fLaC");
}

// The voice of TUNEWERK.INI: its gain (0: no sound at all) and its soundfont.
TEST(Render, TheVoiceOfTheProfile) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  folder.Write("TUNEWERK.INI", "[voice]\ngain = 0\n");
  ASSERT_EQ(RunProgramRaw(folder, {"--render", "TUNE"}).exitCode, 0);
  EXPECT_EQ(ReadWave(folder.Read("TUNE.wav")).Peak(0, 6.41), 0);

  folder.Write("TUNEWERK.INI", "[voice]\nsoundfont = NONE.sf2\n");
  auto run = RunProgramRaw(folder, {"--render", "TUNE", "OTHER.wav"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "tunewerk: the soundfont NONE.sf2 of TUNEWERK.INI is not a file that can be read\n");
  EXPECT_FALSE(folder.Exists("OTHER.wav"));
}

struct BadName {
  std::vector<std::string> args;
  std::string err;
};

void PrintTo(const BadName& b, std::ostream* os) {
  *os << b.err.substr(0, b.err.find(' '));
}

class RenderRefuses : public ::testing::TestWithParam<BadName> {};

TEST_P(RenderRefuses, BadNamesAndNeverOverAFileOfAnotherKind) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  std::vector<std::string> args = {"--render"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  auto run = RunProgramRaw(folder, args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "tunewerk: " + GetParam().err + "\n");
  EXPECT_EQ(folder.Read("TUNEWERK.CON"), SmallOrganConfig());
  EXPECT_EQ(folder.Read("TUNE.exp"), HalfSilentTune());
}

const char* kNotAudio = ": --render writes an audio file, whose name ends in .wav, .flac or .ogg";

INSTANTIATE_TEST_SUITE_P(
    Names, RenderRefuses,
    ::testing::Values(
        BadName{{"TUNE", "TUNEWERK.CON"}, std::string("TUNEWERK.CON") + kNotAudio},
        BadName{{"TUNE", "TUNE.exp"}, std::string("TUNE.exp") + kNotAudio},
        BadName{{"TUNE", "TUNE.mp3"}, std::string("TUNE.mp3") + kNotAudio},
        BadName{{"TUNE", "../TUNE.exp"}, std::string("../TUNE.exp") + kNotAudio},
        BadName{{"TUNE", "songs/"}, std::string("songs/") + kNotAudio},
        BadName{{"TUNE.mid"},
                "TUNE.mid is not a music file (.exp) or compressed file (.asc) in the working "
                "folder"},
        BadName{{},
                "usage: tunewerk --render FILE [OUT.wav] (a music file .exp or compressed "
                "file .asc)"},
        BadName{{"NONE"}, "NONE.exp: File not found."}),
    testsupport::CaseName());

// Alt+W in the editor renders the whole tune to TUNE.wav.
TEST(Render, AltWInTheEditor) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", HalfSilentTune());
  Dump d;
  auto run = AltW(folder, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(d.Text(11, 10, 22), "Rendering TUNE.wav ...");
  EXPECT_EQ(d.Text(11, 11, 8), "   100 %");  // the progress ends at the whole tune
  EXPECT_EQ(d.Text(11, 12, 17), "TUNE.wav written.");
  EXPECT_EQ(d.Text(11, 13, 23), "Press a key to continue");
  auto command = RunProgramRaw(folder, {"--render", "TUNE", "CMD.wav"});
  ASSERT_EQ(command.exitCode, 0) << command.err;
  EXPECT_EQ(folder.Read("TUNE.wav"), folder.Read("CMD.wav"));
}

}  // namespace
