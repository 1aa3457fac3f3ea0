// SPDX-License-Identifier: GPL-2.0-or-later
// The demo folder's tune: the recorded editing session makes the committed
// music file byte for byte, and the tune opens from the folder as shipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor_screen.h"

using namespace testsupport;

namespace {

constexpr const char* kDemoTune = "ODETOJOY.exp";

TEST(EditorDemo, TheRecordedSessionMakesTheDemoTune) {
  TempFolder folder;
  CopyDemoFolder(folder);
  const std::string committed = folder.Read(kDemoTune);
  ASSERT_EQ(committed.size(), 385u + 8 * kDemoBarBytes);
  std::filesystem::remove(folder.work / kDemoTune);
  auto run = RunProgram(folder, ScriptFileLines("tests/e2e/scripts/editor_demo_tune.script"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FirstDifference(folder.Read(kDemoTune), committed), "");
}

TEST(EditorDemo, TheDemoTuneOpensFromTheDemoFolder) {
  TempFolder folder;
  CopyDemoFolder(folder);
  const std::string committed = folder.Read(kDemoTune);
  std::vector<std::string> script = StartEditing();
  Append(script, {DumpLine(folder, "picker"), "key Enter", PointAway(),
                  "png " + (folder.root / "bar1.png").string(), DumpLine(folder, "bar1"), "key Esc",
                  "key Enter", DumpLine(folder, "question"), "key N", "key Q"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_EQ(DumpAt(folder, "picker").Text(7, 7, 12), "ODETOJOY.EXP");
  const Dump bar1 = DumpAt(folder, "bar1");
  EXPECT_EQ(bar1.Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(bar1.Text(70, 0, 7), "Key  C ");
  // The melody E E F G, the bass, the chord of beat 2 and the register.
  const Screenshot shot = ReadScreenshot(folder.root / "bar1.png");
  for (auto [column, step] : std::vector<std::pair<int, int>>{{0, kE5},
                                                              {12, kE5},
                                                              {24, kF5},
                                                              {36, kG5},
                                                              {0, kC3},
                                                              {24, kG3},
                                                              {12, kC4},
                                                              {12, kE4},
                                                              {12, kG4},
                                                              {0, ControlStep(1)},
                                                              {47, ControlStep(1)}})
    EXPECT_EQ(GlyphName(GlyphAt(shot, column, step)), "natural") << column << " " << step;
  EXPECT_EQ(GlyphName(GlyphAt(shot, 10, kE5)), "none");  // repeated notes sound apart
  EXPECT_EQ(GlyphName(GlyphAt(shot, 0, ControlStep(2))), "none");
  for (int x : {36, 180, 324, 468, 612}) EXPECT_EQ(shot.At(x, 100), 13) << "four beats";

  const Dump question = DumpAt(folder, "question");
  EXPECT_EQ(question.Text(17, 14, 10), "Ode to Joy");
  EXPECT_EQ(question.Text(17, 16, 27), "Save     8 bars (Y or N)  ?");
  EXPECT_EQ(folder.Read(kDemoTune), committed);
}

}  // namespace

// Z plays the bar until a key: with the script used up, a headless run still
// ends (after a day of virtual time) instead of playing for ever.
TEST(EditorDemo, RepeatingABarEndsAHeadlessRunOnceTheScriptIsUsedUp) {
  TempFolder folder;
  CopyDemoFolder(folder);
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Enter", PointAway(), "key z"});
  // Long ticks, so that the day passes in few bars.
  auto run =
      RunProgram(folder, script,
                 {"--organ-port", (folder.root / "organ").string(), "--organ-tick-ms", "1000"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("plays on with no input left"), std::string::npos) << run.err;
  // Bar 1 went out over and over, whole: 48 records of a duration byte and
  // the demo organ's 6 port bytes.
  const std::string sent = TempFolder::ReadPath(folder.root / "organ");
  EXPECT_GT(sent.size(), 300u * 48 * 7);  // a bar of ticks 5 lasts 4 minutes
  EXPECT_EQ(sent.size() % (48 * 7), 0u);
}

// The demo folder's compressed tune, for the main menu's P, is the one the
// demo tune compresses into.
TEST(EditorDemo, TheDemoCompressedFileIsTheDemoTuneCompressed) {
  TempFolder folder;
  CopyDemoFolder(folder);
  const std::string committed = folder.Read("ODETOJOY.asc");
  std::filesystem::remove(folder.work / "ODETOJOY.asc");
  auto run = RunProgramRaw(folder, {"--compress", "ODETOJOY"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FirstDifference(folder.Read("ODETOJOY.asc"), committed), "");
}
