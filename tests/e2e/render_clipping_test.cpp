// SPDX-License-Identifier: GPL-2.0-or-later
// A render that clips says so, on the command line and in the editor's box:
// how many samples clipped of how many, and the largest gain that would not
// have clipped, which then renders without clipping.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render_e2e_helpers.h"

using namespace testsupport;
using namespace voicese2e;
using namespace rendere2e;

namespace {

// All twelve notes at once for 24 columns of 10 ticks.
std::string LoudTune() {
  std::vector<int> chord;
  for (int p = 0; p < 12; ++p) chord.push_back(p);
  return Music({Bar(std::vector<std::vector<int>>(24, chord))}, 10);
}

void WithGain(const TempFolder& folder, const std::string& gain) {
  folder.Write("TUNEWERK.INI", "[voice]\ngain = " + gain + "\n");
}

// The second line of a render's output, split into its figures.
struct ClipLine {
  long long Clipped = 0;
  long long Samples = 0;
  std::string Gain;
};

bool ParseClipLine(const std::string& out, const std::string& name, ClipLine& line) {
  const size_t second = out.find('\n');
  if (second == std::string::npos) return false;
  const std::string text = out.substr(second + 1);
  const std::string head = name + ": ";
  if (text.rfind(head, 0) != 0) return false;
  if (std::sscanf(text.c_str() + head.size(), "%lld of %lld", &line.Clipped, &line.Samples) != 2)
    return false;
  const std::string mark = "would not have clipped: ";
  const size_t at = text.find(mark);
  if (at == std::string::npos) return false;
  line.Gain = text.substr(at + mark.size(), text.find(' ', at + mark.size()) - at - mark.size());
  return true;
}

long long FullScaleSamples(const Wave& w) {
  long long n = 0;
  for (int16_t v : w.samples) n += v == 32767 || v == -32767;
  return n;
}

TEST(RenderClipping, SaysHowManyClippedAndTheGainThatWouldNotHave) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("LOUD.exp", LoudTune());
  WithGain(folder, "5");
  auto loud = RunProgramRaw(folder, {"--render", "LOUD"});
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  ClipLine line;
  ASSERT_TRUE(ParseClipLine(loud.out, "LOUD.wav", line)) << loud.out;
  const Wave wave = ReadWave(folder.Read("LOUD.wav"));
  EXPECT_EQ(line.Samples, 2 * wave.Frames());
  // Each clipped sample lies at full scale, as do the few that reach it.
  EXPECT_GT(line.Clipped, 0);
  EXPECT_LE(line.Clipped, FullScaleSamples(wave));
  char share[32];
  std::snprintf(share, sizeof share, "%.1f %%",
                100.0 * static_cast<double>(line.Clipped) / static_cast<double>(line.Samples));
  const std::string first = loud.out.substr(0, loud.out.find('\n') + 1);
  EXPECT_EQ(loud.out, first + "LOUD.wav: " + std::to_string(line.Clipped) + " of " +
                          std::to_string(line.Samples) + " samples clipped (" + share +
                          "); the largest gain that would not have clipped: " + line.Gain +
                          " (gain in [voice] of TUNEWERK.INI)\n");
  const double gain = std::atof(line.Gain.c_str());
  EXPECT_GT(gain, 0);
  EXPECT_LT(gain, 5);

  // At that gain nothing clips; a little above it, something does.
  WithGain(folder, line.Gain);
  auto fits = RunProgramRaw(folder, {"--render", "LOUD", "FITS.wav"});
  ASSERT_EQ(fits.exitCode, 0) << fits.err;
  EXPECT_EQ(fits.out.find("clipped"), std::string::npos) << fits.out;
  char above[32];
  std::snprintf(above, sizeof above, "%.2f", gain + 0.02);
  WithGain(folder, above);
  auto over = RunProgramRaw(folder, {"--render", "LOUD", "OVER.wav"});
  ASSERT_EQ(over.exitCode, 0) << over.err;
  EXPECT_NE(over.out.find("samples clipped"), std::string::npos) << over.out;

  // A FLAC file of the same sound says the same.
  WithGain(folder, "5");
  auto flac = RunProgramRaw(folder, {"--render", "LOUD", "LOUD.flac"});
  if (flac.exitCode == 2 && flac.err.find("cannot write") != std::string::npos) return;
  ClipLine flacLine;
  ASSERT_TRUE(ParseClipLine(flac.out, "LOUD.flac", flacLine)) << flac.out;
  EXPECT_EQ(flacLine.Clipped, line.Clipped);
  EXPECT_EQ(flacLine.Gain, line.Gain);
}

TEST(RenderClipping, AltWSaysItInItsBox) {
  TempFolder folder;
  WithSmallOrgan(folder);
  folder.Write("TUNE.exp", LoudTune());
  WithGain(folder, "5");
  auto command = RunProgramRaw(folder, {"--render", "TUNE", "CMD.wav"});
  ASSERT_EQ(command.exitCode, 0) << command.err;
  ClipLine line;
  ASSERT_TRUE(ParseClipLine(command.out, "CMD.wav", line)) << command.out;

  Dump d;
  auto run = AltW(folder, d);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(d.Text(11, 10, 22), "Rendering TUNE.wav ...");
  EXPECT_EQ(d.Text(11, 11, 8), "   100 %");
  EXPECT_EQ(d.Text(11, 12, 17), "TUNE.wav written.");
  const std::string said =
      std::to_string(line.Clipped) + " clipped: gain " + line.Gain + " at most";
  EXPECT_EQ(d.Text(11, 13, static_cast<int>(said.size())), said);
  EXPECT_EQ(d.Text(11, 14, 23), "Press a key to continue");
  EXPECT_EQ(folder.Read("TUNE.wav"), folder.Read("CMD.wav"));
}

}  // namespace
