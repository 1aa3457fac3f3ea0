// SPDX-License-Identifier: GPL-2.0-or-later
// A tune picked from the list and edited as a user would: notes set, cleared
// and switched with the mouse, bars changed with the arrows and the top
// strip, then Esc, the title and the save question, and the music file
// written byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_screen.h"

using namespace testsupport;

namespace {

// A tune of two bars: C5 in columns 0 to 3 of bar 1, G4 in column 10 of bar 2.
DemoTune OldWaltz() {
  DemoTune tune;
  tune.title = "Old Waltz";
  tune.ticks.fill(9);
  tune.divisions = 2;
  tune.SetRun(1, 0, 3, NotePlace(72));
  tune.Set(2, 10, NotePlace(67));
  return tune;
}

TEST(EditorSession, ClicksAndBarChangesAreSavedByteForByte) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("WALTZING.exp", OldWaltz().Bytes());
  std::vector<std::string> script = StartEditing();
  Append(script, {
                     "key Enter",                 // the only tune of the list
                     ChooseNoteLength(4),         // a click covers four columns
                     ClickCell(5, kE5),           // E5 in columns 5 to 8
                     ClickCell(1, kC5, "right"),  // C5 cleared in 1 to 4: column 0 is left
                     // Left, then right as well, both released: G4 switched on in one column.
                     "move " + std::to_string(CellX(20)) + " " + std::to_string(CellY(kG4)),
                     "press left",
                     "press right",
                     "release left",
                     "release right",
                     ClickCell(5, kE5, "middle"),  // E5 switched off in column 5 alone
                     "key S",
                     ClickCell(30, kF5),  // F sharp 5 in columns 30 to 33
                     PointAway(),
                     "png " + (folder.root / "bar1.png").string(),
                     DumpLine(folder, "bar1"),
                     "key Right",
                     DumpLine(folder, "bar2"),
                     ClickCell(46, kA4),  // A4 in columns 46 and 47 only
                     ClickStrip(350),     // five bars on: bar 7
                     DumpLine(folder, "bar7"),
                     ClickCell(0, ControlStep(2)),  // control 2 in columns 0 to 3
                     ClickStrip(288),               // the "1": bar 1
                     "key Left",                    // stays on bar 1
                     PointAway(),
                     "png " + (folder.root / "back.png").string(),
                     DumpLine(folder, "back"),
                     ClickStrip(385),  // "M": the last bar with notes
                     DumpLine(folder, "last"),
                     "key Esc",
                     DumpLine(folder, "title"),
                     "type New Waltz",
                     "key Enter",
                     DumpLine(folder, "question"),
                     "key Y",
                 });
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const Dump bar1 = DumpAt(folder, "bar1");
  EXPECT_EQ(bar1.header, "mode 12h border 5");  // entry mode S
  EXPECT_EQ(bar1.Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(bar1.Attr(62, 0), 13);
  EXPECT_EQ(bar1.Text(70, 0, 7), "Key  C ");
  const Dump bar2 = DumpAt(folder, "bar2");
  EXPECT_EQ(bar2.header, "mode 12h border 2");  // a change of bar goes back to K
  EXPECT_EQ(bar2.Text(62, 0, 6), "Bar  2");
  EXPECT_EQ(DumpAt(folder, "bar7").Text(62, 0, 6), "Bar  7");
  EXPECT_EQ(DumpAt(folder, "back").Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(DumpAt(folder, "last").Text(62, 0, 6), "Bar  7");

  // Bar 1 as it was left, and as it is shown again after bars 2 and 7.
  struct Cell {
    int column;
    int step;
    Glyph glyph;
  };
  const std::vector<Cell> cells = {
      {0, kC5, Glyph::Natural},
      {1, kC5, Glyph::None},
      {3, kC5, Glyph::None},
      {5, kE5, Glyph::None},
      {6, kE5, Glyph::Natural},
      {8, kE5, Glyph::Natural},
      {9, kE5, Glyph::None},
      {20, kG4, Glyph::Natural},
      {21, kG4, Glyph::None},
      // F sharp in the key C is written as G flat.
      {30, kG5, Glyph::Flat},
      {33, kG5, Glyph::Flat},
      {34, kG5, Glyph::None},
      {30, kF5, Glyph::None},
  };
  for (const char* name : {"bar1.png", "back.png"}) {
    const Screenshot shot = ReadScreenshot(folder.root / name);
    ASSERT_EQ(shot.width, 640) << name;
    for (const Cell& cell : cells)
      EXPECT_EQ(GlyphName(GlyphAt(shot, cell.column, cell.step)), GlyphName(cell.glyph))
          << name << " column " << cell.column << " step " << cell.step;
  }

  const Dump title = DumpAt(folder, "title");
  EXPECT_EQ(title.Text(17, 13, 43), "This is the title, you can change it. Enter");
  EXPECT_EQ(title.Text(17, 14, 9), "Old Waltz");
  EXPECT_EQ(title.Attr(17, 14), 5);
  const Dump question = DumpAt(folder, "question");
  EXPECT_EQ(question.Text(17, 15, 9), "New Waltz");  // typed at the cursor
  EXPECT_EQ(question.Text(17, 16, 27), "Save     7 bars (Y or N)  ?");
  EXPECT_EQ(question.Text(17, 17, 30), "( N will leave files as they )");
  EXPECT_EQ(question.Text(17, 18, 30), "( were prior to this session )");

  DemoTune expected = OldWaltz();
  expected.title = "New Waltz";
  for (int c = 1; c <= 3; ++c) expected.Clear(1, c, NotePlace(72));
  expected.SetRun(1, 6, 8, NotePlace(76));
  expected.Set(1, 20, NotePlace(67));
  expected.SetRun(1, 30, 33, NotePlace(78));
  expected.SetRun(2, 46, 47, NotePlace(69));
  expected.SetRun(7, 0, 3, ControlPlace(2));
  EXPECT_EQ(FirstDifference(folder.Read("WALTZING.exp"), expected.Bytes()), "");
}

// The list gives a short name padded with blanks to 8 characters; the file
// of that name is what opens and what the save replaces.
TEST(EditorSession, AShortPickedNameOpensAndSavesItsOwnFile) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("POLKA.exp", OldWaltz().Bytes());
  std::vector<std::string> script = StartEditing();
  Append(script, {DumpLine(folder, "picker"), "key Enter", ClickCell(12, kC4), PointAway(),
                  "png " + (folder.root / "bar1.png").string(), DumpLine(folder, "bar1"), "key Esc",
                  "key Enter", "key Y"});
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(DumpAt(folder, "picker").Text(7, 7, 12), "POLKA   .EXP");
  EXPECT_FALSE(DumpAt(folder, "bar1").Shows("File not found"));
  const Screenshot shot = ReadScreenshot(folder.root / "bar1.png");
  EXPECT_EQ(GlyphName(GlyphAt(shot, 3, kC5)), "natural");   // loaded
  EXPECT_EQ(GlyphName(GlyphAt(shot, 12, kC4)), "natural");  // clicked

  DemoTune expected = OldWaltz();
  expected.Set(1, 12, NotePlace(60));
  EXPECT_EQ(FirstDifference(folder.Read("POLKA.exp"), expected.Bytes()), "");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.work))
    if (entry.path().extension() == ".exp") names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"POLKA.exp"});
}

}  // namespace
