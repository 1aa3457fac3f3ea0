// SPDX-License-Identifier: GPL-2.0-or-later
// A new tune from its name and settings to its music file, and Esc typed on
// the copy command's message, which leaves the editor for the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_screen.h"

using namespace testsupport;

namespace {

std::vector<std::string> MusicFilesIn(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.work))
    if (entry.path().extension() == ".exp") names.push_back(entry.path().filename().string());
  return names;
}

TEST(EditorNewTune, WaltzIsSavedAsWaltzExpWithItsSettings) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Esc",
                  "type waltz",
                  "key Enter",
                  "key Right",
                  "key Enter",  // two beats
                  "key Right",
                  "key Right",
                  "key Right",
                  "key Right",
                  "key Right",
                  "key Right",
                  "key Right",
                  "key Right",
                  "key Enter",  // the key D
                  "type 9",
                  "key Enter",
                  "key S",
                  "type 2",
                  "key Enter",
                  "type 3",
                  "key Enter",  // 9 clock ticks in bars 2 and 3
                  ClickCell(0, kF4),
                  ClickCell(4, kC4),
                  PointAway(),
                  "png " + (folder.root / "editor.png").string(),
                  DumpLine(folder, "editor"),
                  "key Esc",
                  DumpLine(folder, "title"),
                  "key Enter",
                  "key Y"});
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const Dump editor = DumpAt(folder, "editor");
  EXPECT_EQ(editor.Text(62, 0, 6), "Bar  1");
  EXPECT_EQ(editor.Text(70, 0, 7), "Key  D ");
  const Screenshot shot = ReadScreenshot(folder.root / "editor.png");
  ASSERT_EQ(shot.width, 640);
  // Two beats: beat lines at the bar's start, middle and end; column lines between.
  for (int x : {36, 324, 612}) EXPECT_EQ(shot.At(x, 100), 13) << x;
  for (int x : {180, 228, 468}) EXPECT_EQ(shot.At(x, 100), 2) << x;
  // In the key D a click on an F step is F sharp, drawn as a sharp; C is C sharp.
  EXPECT_EQ(GlyphName(GlyphAt(shot, 0, kF4)), "sharp");
  EXPECT_EQ(GlyphName(GlyphAt(shot, 4, kC4)), "sharp");
  EXPECT_EQ(DumpAt(folder, "title").Text(17, 14, 7), "No Name");

  DemoTune expected;
  expected.divisions = 2;
  expected.key = 8;
  expected.ticks[1] = expected.ticks[2] = 9;
  expected.Set(1, 0, NotePlace(66));
  expected.Set(1, 4, NotePlace(61));
  EXPECT_EQ(MusicFilesIn(folder), std::vector<std::string>{"waltz.exp"});
  EXPECT_EQ(FirstDifference(folder.Read("waltz.exp"), expected.Bytes()), "");
}

TEST(EditorNewTune, EscOnTheCopyMessageLeavesTheEditorForTheSave) {
  TempFolder folder;
  WithDemoOrgan(folder);
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Esc", "type copy", "key Enter", "key Enter", "key Enter", "key Enter",
                  "key Esc",  // the new tune's settings as they are
                  ClickCell(0, kC5), "key Right", ClickCell(47, kA3),
                  // Bars 1 and 2 to 320: the copy would end past the last bar.
                  "key C", "type 1", "key Enter", "type 2", "key Enter", "type 320", "key Enter",
                  DumpLine(folder, "message"), "key Esc", DumpLine(folder, "title"), "key Enter",
                  DumpLine(folder, "question"), "key Y"});
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const Dump message = DumpAt(folder, "message");
  EXPECT_EQ(message.Text(10, 10, 39), " Source:   Copy from bar number ? 1    ");
  EXPECT_EQ(message.Text(10, 12, 39), " DesCan`t do that. Press a key. ? 320  ");
  EXPECT_EQ(message.Attr(14, 12), 5);
  const Dump title = DumpAt(folder, "title");
  EXPECT_EQ(title.Text(17, 13, 43), "This is the title, you can change it. Enter");
  EXPECT_EQ(DumpAt(folder, "question").Text(17, 16, 27), "Save     2 bars (Y or N)  ?");

  DemoTune expected;
  expected.Set(1, 0, NotePlace(72));
  expected.Set(2, 47, NotePlace(57));
  EXPECT_EQ(FirstDifference(folder.Read("copy.exp"), expected.Bytes()), "");
}

// A tune and its compressed file saved for the first time head the lists of
// E and P at once, without a new start.
TEST(EditorNewTune, ANewTuneAndItsCompressedFileHeadTheirListsAtOnce) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("OLD.exp", "");
  folder.Write("OLD.asc", "");
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Esc", "type fresh", "key Enter", "key Enter", "key Enter", "key Enter",
                  "key Esc", ClickCell(0, kC5), "key Esc", "key Enter", "key Y", "key Y", "key N",
                  "key E", DumpLine(folder, "music"), "key Esc", "key Enter", "key P",
                  DumpLine(folder, "compressed")});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("TEMPDIRE"), "FRESH   .EXP\r\nOLD     .EXP\r\n");
  EXPECT_EQ(folder.Read("TEMPDIRA"), "FRESH   .ASC\r\nOLD     .ASC\r\n");
  EXPECT_TRUE(DumpAt(folder, "music").Shows("FRESH   .EXP"));
  EXPECT_TRUE(DumpAt(folder, "compressed").Shows("FRESH   .ASC"));
  EXPECT_TRUE(folder.Exists("fresh.exp"));
  EXPECT_TRUE(folder.Exists("fresh.asc"));
}

// A tune saved again that the list names already keeps its place.
TEST(EditorNewTune, ATuneTheListNamesKeepsItsPlace) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("AAA.exp", "");
  DemoTune tune;
  tune.Set(1, 0, NotePlace(72));
  folder.Write("ZED.exp", tune.Bytes());
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Right", "key Enter", "key Esc", "key Enter", "key Y", "key Y", "key N"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(folder.Read("TEMPDIRE"), "AAA     .EXP\r\nZED     .EXP\r\n");
  EXPECT_EQ(folder.Read("TEMPDIRA"), "ZED     .ASC\r\n");
}

}  // namespace
