// SPDX-License-Identifier: GPL-2.0-or-later
// Commands of the editor that open a screen of their own: X (the key), T (the
// clock ticks) and D (the manual), each coming back to the bar as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor_screen.h"

using namespace testsupport;

namespace {

// B flat 4 in column 0 and C5 in column 2 of bar 1; 9 clock ticks in every bar.
DemoTune TwoNotes() {
  DemoTune tune;
  tune.title = "Two Notes";
  tune.ticks.fill(9);
  tune.divisions = 3;
  tune.Set(1, 0, NotePlace(70));
  tune.Set(1, 2, NotePlace(72));
  return tune;
}

bool HasText(const Dump& dump, const std::string& line) {
  return std::find(dump.texts.begin(), dump.texts.end(), line) != dump.texts.end();
}

std::string Png(const TempFolder& folder, const std::string& name) {
  return "png " + (folder.root / name).string();
}

TEST(EditorCommands, KeyTicksAndTheManualComeBackToTheBar) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.doc", TempFolder::ReadPath(SourcePath("examples/demo/TUNEWERK.doc")));
  folder.Write("TWONOTES.exp", TwoNotes().Bytes());
  std::vector<std::string> script = StartEditing();
  Append(script,
         {"key Enter", PointAway(), Png(folder, "before.png"),
          // X: the key G.
          "key X", DumpLine(folder, "keys"), "key Right", "key Right", "key Right", "key Right",
          "key Right", "key Enter", PointAway(), Png(folder, "key.png"), DumpLine(folder, "key"),
          // T: 20 clock ticks in bars 2 to 4.
          "key T", DumpLine(folder, "ticks"), "type 20", "key Enter", "key S", "type 2",
          "key Enter", "type 4", "key Enter", DumpLine(folder, "afterticks"),
          // D: the manual, a page down, and back.
          "key D", DumpLine(folder, "manual"), "key PgDn", "key Esc", PointAway(),
          Png(folder, "back.png"), DumpLine(folder, "back"),
          // Leave and save.
          "key Esc", "key Enter", "key Y"});
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // In the key C the B flat is a flat on the B step.
  const Screenshot before = ReadScreenshot(folder.root / "before.png");
  EXPECT_EQ(GlyphName(GlyphAt(before, 0, kB4)), "flat");
  EXPECT_EQ(GlyphName(GlyphAt(before, 0, kA4)), "none");
  EXPECT_EQ(GlyphName(GlyphAt(before, 2, kC5)), "natural");

  const Dump keys = DumpAt(folder, "keys");
  EXPECT_EQ(keys.Text(19, 7, 1), "╔");
  EXPECT_EQ(keys.Text(28, 8, 12), " Choose Key ");
  EXPECT_EQ(keys.Attr(28, 8), 107);
  EXPECT_EQ(keys.Text(20, 9, 49), " C    F    Bf   Ef   Af   G    A    E    D    Gf ");
  EXPECT_EQ(keys.Attr(21, 9), 13);           // the tune's key
  EXPECT_EQ(keys.Text(62, 0, 6), "Bar  1");  // over the editing screen

  // In the key G it is A sharp, on the A step; the names beside the staff follow.
  const Dump key = DumpAt(folder, "key");
  EXPECT_EQ(key.Text(70, 0, 7), "Key  G ");
  EXPECT_TRUE(HasText(key, "text 1 53 2: Fs")) << "F5's name";
  EXPECT_TRUE(HasText(key, "text 18 63 2: E"));
  EXPECT_EQ(key.Text(28, 8, 12), std::string(12, ' '));  // the dialog is gone
  const Screenshot afterKey = ReadScreenshot(folder.root / "key.png");
  EXPECT_EQ(GlyphName(GlyphAt(afterKey, 0, kA4)), "sharp");
  EXPECT_EQ(GlyphName(GlyphAt(afterKey, 0, kB4)), "none");
  EXPECT_EQ(GlyphName(GlyphAt(afterKey, 2, kC5)), "natural");

  const Dump ticks = DumpAt(folder, "ticks");
  EXPECT_EQ(ticks.Text(10, 10, 24), "TO SET/RESET CLOCK TICKS");
  EXPECT_EQ(ticks.Text(8, 11, 40), " Will use value in current bar which is ");
  EXPECT_EQ(ticks.Text(60, 11, 1), "9");  // bar 1's
  EXPECT_EQ(DumpAt(folder, "afterticks").Text(10, 10, 24), std::string(24, ' '));

  const Dump manual = DumpAt(folder, "manual");
  EXPECT_EQ(manual.header.rfind("mode 3 page 0", 0), 0u) << manual.header;  // the text screen
  EXPECT_EQ(manual.Text(22, 0, 28), "TUNEWERK  -  THE USER MANUAL");

  const Dump back = DumpAt(folder, "back");
  EXPECT_EQ(back.header, "mode 12h border 2");
  EXPECT_EQ(back.Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(back.Text(70, 0, 7), "Key  G ");
  const Screenshot shot = ReadScreenshot(folder.root / "back.png");
  EXPECT_EQ(GlyphName(GlyphAt(shot, 0, kA4)), "sharp");
  EXPECT_EQ(GlyphName(GlyphAt(shot, 2, kC5)), "natural");
  EXPECT_EQ(shot.At(180, 100), 13);  // four beats: a beat line after 12 columns

  DemoTune expected = TwoNotes();
  expected.key = 5;
  for (int bar = 2; bar <= 4; ++bar) expected.ticks[bar - 1] = 20;
  EXPECT_EQ(FirstDifference(folder.Read("TWONOTES.exp"), expected.Bytes()), "");
}

}  // namespace
