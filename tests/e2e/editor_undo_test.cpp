// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo in the editor, on the demo tune: Ctrl+Z gives back the music
// file as it was before the change, byte for byte, and Ctrl+Y the changed
// one; the bar of the change is shown; with nothing to undo or redo the key
// beeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "editor_screen.h"

using namespace testsupport;

namespace {

// Runs the real editor through scripted keys and clicks and compares the music files it saves.
// EditDemoTune plays one script in a fresh folder and hands back the saved file with the run, so
// an undo is checked by comparing two separate runs rather than by looking inside the editor. The
// parameterised test does this for one change at a time, and the last test for a long random
// session. The remaining test works in a single folder with several screen dumps, because it has
// to tell which key beeped.
constexpr const char* kDemoTune = "ODETOJOY.exp";

std::vector<std::string> Repeat(const std::string& line, int times) {
  return std::vector<std::string>(static_cast<size_t>(times), line);
}

// Opens the demo tune, runs the lines, leaves the editor and saves (keeping
// the title). The music file as saved, and the run.
struct Session {
  std::string file;
  RunResult run;
};

// The folder is new for each call, so no session sees what another one saved. A dump name adds a
// picture of the screen taken while the editor is still open, and this replaces the run's own
// final dump in the result.
Session EditDemoTune(const std::vector<std::string>& lines, const std::string& dumpAfter = "") {
  TempFolder folder;
  CopyDemoFolder(folder);
  std::vector<std::string> script = StartEditing();
  script.push_back("key Enter");  // the demo tune, the first of the list
  Append(script, lines);
  // The dump line has to come before the Esc: after it the editor is left, and the bar number and
  // the beeps of the last key could no longer be read from the screen.
  if (!dumpAfter.empty()) script.push_back(DumpLine(folder, dumpAfter));
  Append(script, {"key Esc", "key Enter", "key Y"});
  Append(script, NoCompressedThenQuit());
  Session session;
  session.run = RunProgram(folder, script);
  session.file = folder.Read(kDemoTune);
  if (!dumpAfter.empty()) session.run.dump = DumpAt(folder, dumpAfter);
  return session;
}

struct UndoCase {
  const char* name;
  std::vector<std::string> setup;   // before the change, not undone
  std::vector<std::string> change;  // one step of the history
  int bar;                          // the first bar the change changed
  const char* what;                 // what the bottom line says of the step
  const char* before = nullptr;     // the steps of the setup: "3 more"
};

// The bottom line's 79 cells.
std::string Padded(std::string text) {
  text.resize(79, ' ');
  return text;
}

// googletest finds this by the type of its argument and names the case in messages; without it the
// parameter would be printed as raw bytes.
void PrintTo(const UndoCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorUndoTest : public ::testing::TestWithParam<UndoCase> {};

// After the change the editor moves on to the next bar: undo and redo come
// back to the first bar the change changed, and say on the bottom line what
// they did.
TEST_P(EditorUndoTest, UndoGivesBackTheFileBeforeAndRedoTheChangedOne) {
  const UndoCase& c = GetParam();
  std::vector<std::string> changed = c.setup;
  Append(changed, c.change);
  changed.push_back("key Right");
  std::vector<std::string> undone = changed;
  undone.push_back("key Ctrl+Z");
  std::vector<std::string> redone = undone;
  redone.push_back("key Ctrl+Y");

  const Session before = EditDemoTune(c.setup);
  const Session after = EditDemoTune(changed);
  const Session undo = EditDemoTune(undone, "undone");
  const Session redo = EditDemoTune(redone, "redone");
  for (const Session* s : {&before, &after, &undo, &redo})
    ASSERT_EQ(s->run.exitCode, 0) << s->run.err;
  ASSERT_TRUE(after.file != before.file) << "the change changes the tune";
  EXPECT_EQ(FirstDifference(undo.file, before.file), "");
  EXPECT_EQ(FirstDifference(redo.file, after.file), "");

  char bar[8];
  std::snprintf(bar, sizeof bar, "Bar%3d", c.bar);
  EXPECT_EQ(undo.run.dump.Text(62, 0, 6), bar);
  EXPECT_EQ(redo.run.dump.Text(62, 0, 6), bar);
  EXPECT_EQ(undo.run.dump.Text(0, 29, 79), Padded(std::string("Undone: ") + c.what + "; " +
                                                   (c.before ? c.before : "nothing more") +
                                                   " to undo"));
  EXPECT_EQ(redo.run.dump.Text(0, 29, 79),
            Padded(std::string("Redone: ") + c.what + "; nothing more to redo"));
  EXPECT_TRUE(undo.run.dump.tones.empty()) << undo.run.dump.tones[0];
  EXPECT_TRUE(redo.run.dump.tones.empty()) << redo.run.dump.tones[0];
}

// Bar 9 is the first empty bar of the demo tune.
std::vector<std::string> ToBarNine() {
  // The editor opens on bar 1, so eight steps lead to bar 9.
  return Repeat("key Right", 8);
}

// Two notes from column 10 and a third from column 11, five columns each:
// tidying starts the third at column 10 too.
std::vector<std::string> AChordThatStartsRaggedInBarNine() {
  std::vector<std::string> lines = ToBarNine();
  // The length is chosen first because it applies to the clicks after it: the notes cover columns
  // 10 to 14, 10 to 14 and 11 to 15.
  Append(lines, {ChooseNoteLength(5), ClickCell(10, kC5), ClickCell(10, kE5), ClickCell(11, kG5)});
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EditorUndoTest,
    ::testing::Values(
        UndoCase{"ClickACell", {}, {ClickCell(5, kA4)}, 1, "notes, bar 1"},
        UndoCase{"ClearACell", {"key Right"}, {ClickCell(0, kG5, "right")}, 2, "notes, bar 2"},
        UndoCase{"ToggleACell", {}, {ClickCell(3, kC4, "middle")}, 1, "notes, bar 1"},
        UndoCase{"ClickOverSixteenColumns",
                 {ChooseNoteLength(16)},
                 {ClickCell(40, ControlStep(4))},
                 1,
                 "notes, bar 1"},
        UndoCase{"ChordKey",
                 {"key Right", "key Right"},
                 {"move " + std::to_string(CellX(6)) + " " + std::to_string(CellY(kC4)), "key F5"},
                 3,
                 "chord, bar 3"},
        UndoCase{"Tidy", AChordThatStartsRaggedInBarNine(), {"key Alt+T"}, 9, "tidy, bar 9", "3 more"},
        UndoCase{"CopyBars",
                 {"key Right"},
                 {"key C", "type 1", "key Enter", "type 2", "key Enter", "type 9", "key Enter"},
                 9,
                 "copy, bars 9 to 10"},
        UndoCase{"CopyBarsOverOthers",
                 {},
                 {"key C", "type 1", "key Enter", "type 4", "key Enter", "type 3", "key Enter"},
                 3,
                 "copy, bars 3 to 6"},
        UndoCase{"TransposeUpLosingNothing",
                 {},
                 {"key M", "type -3", "key Enter"},
                 1,
                 "transpose -3, bars 1 to 8"},
        UndoCase{"TransposeDownLosingTheLowNotes",
                 {"key Right", "key Right", "key Right"},
                 {"key M", "type 5", "key Enter"},
                 1,
                 "transpose 5, bars 1 to 8"},
        UndoCase{"BulkSet",
                 {},
                 {"key R", "type 1", "key Enter", "type 8", "key Enter", "key Enter"},
                 5,
                 "bulk set, bars 5 to 8"},
        UndoCase{"ClockTicksOfAllBars",
                 {},
                 {"key T", "type 12", "key Enter", "key A"},
                 1,
                 "clock ticks, bars 1 to 320"},
        UndoCase{"ClockTicksOfSomeBars",
                 {"key Right"},
                 {"key T", "type 30", "key Enter", "key S", "type 2", "key Enter", "type 300",
                  "key Enter"},
                 2,
                 "clock ticks, bars 2 to 300"},
        UndoCase{"Key", {}, {"key X", "key Right", "key Right", "key Enter"}, 1, "key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorUndo, NothingToUndoOrRedoBeepsAndANewChangeDropsTheRedo) {
  TempFolder folder;
  CopyDemoFolder(folder);
  const std::string opened = folder.Read(kDemoTune);
  std::vector<std::string> script = StartEditing();
  Append(script,
         {"key Enter", PointAway(), DumpLine(folder, "opened"), "key Ctrl+Z",
          DumpLine(folder, "nothingToUndo"), "key Ctrl+Y", DumpLine(folder, "nothingToRedo"),
          // A4 in column 5, C4 in column 7; the C4 undone, F4 in column 9.
          ClickCell(5, kA4), ClickCell(7, kC4), "key Ctrl+Z", ClickCell(9, kF4),
          DumpLine(folder, "changed"), "key Ctrl+Y", DumpLine(folder, "redoDropped"), "key Esc",
          "key Enter", "key Y"});
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  EXPECT_TRUE(DumpAt(folder, "opened").tones.empty());
  const std::vector<std::string> beep = {"tone 500 200"};
  EXPECT_EQ(DumpAt(folder, "nothingToUndo").tones, beep);
  EXPECT_EQ(DumpAt(folder, "nothingToRedo").tones, beep);
  EXPECT_EQ(DumpAt(folder, "nothingToUndo").Text(0, 29, 79), Padded("Nothing to undo"));
  EXPECT_EQ(DumpAt(folder, "nothingToRedo").Text(0, 29, 79), Padded("Nothing to redo"));
  EXPECT_EQ(DumpAt(folder, "redoDropped").Text(0, 29, 79), Padded("Nothing to redo"));
  EXPECT_TRUE(DumpAt(folder, "changed").tones.empty());
  EXPECT_EQ(DumpAt(folder, "redoDropped").tones, beep);
  EXPECT_EQ(DumpAt(folder, "redoDropped").Text(62, 0, 6), "Bar  1");

  std::string expected = opened;
  auto set = [&](int column, int place) {
    expected[385 + column * kDemoColumnBytes + place / 8] |= static_cast<char>(1 << (place % 8));
  };
  set(5, NotePlace(69));
  set(9, NotePlace(65));
  EXPECT_EQ(FirstDifference(folder.Read(kDemoTune), expected), "");
}

// Ctrl+Shift+Z redoes as Ctrl+Y does; the count of steps left goes down and
// up with them.
TEST(EditorUndo, CtrlShiftZRedoesAndTheLineCountsTheStepsLeft) {
  TempFolder folder;
  CopyDemoFolder(folder);
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Enter", PointAway(), ClickCell(5, kA4), ClickCell(7, kC4),
                  ClickCell(9, kF4), "key Ctrl+Z", DumpLine(folder, "undoneOnce"), "key Ctrl+Z",
                  "key Ctrl+Shift+Z", DumpLine(folder, "redoneByShift"), "key Esc", "key Enter",
                  "key Y"});
  Append(script, NoCompressedThenQuit());
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(DumpAt(folder, "undoneOnce").Text(0, 29, 79),
            Padded("Undone: notes, bar 1; 2 more to undo"));
  EXPECT_EQ(DumpAt(folder, "redoneByShift").Text(0, 29, 79),
            Padded("Redone: notes, bar 1; 1 more to redo"));
  EXPECT_TRUE(DumpAt(folder, "redoneByShift").tones.empty());
}

// A session of random edits of every kind, the same every run.
std::vector<std::string> RandomSession(uint32_t seed, int actions) {
  std::mt19937 random(seed);
  // Gives 0 to n - 1, so n must be above zero. A plain remainder is used because the results of
  // the standard distributions may differ between libraries.
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  auto number = [&](int least, int greatest) {
    return "type " + std::to_string(least + below(greatest - least + 1));
  };
  static const char* const kButtons[] = {"left", "left", "right", "middle", "left+right"};
  std::vector<std::string> lines;
  for (int i = 0; i < actions; ++i) {
    // Cases 0 to 9 come up once in sixteen each; the six values left over go to clicks, the
    // commonest edit.
    switch (below(16)) {
      case 0:
        lines.push_back(below(2) ? "key Right" : "key Left");
        break;
      case 1:
        lines.push_back(ChooseNoteLength(2 + below(15)));
        break;
      case 2:
        // The literal is indexed for one letter, and the std::string on the left makes the +
        // append it instead of moving a pointer.
        lines.push_back(std::string("key ") + "KSNF"[below(4)]);
        break;
      case 3:
        lines.push_back("move " + std::to_string(CellX(below(48))) + " " +
                        std::to_string(CellY(below(kDemoStaffSteps))));
        lines.push_back("key F" + std::to_string(1 + below(10)));
        break;
      case 4:
        lines.push_back("key Alt+T");
        break;
      case 5: {
        // The last bar is at most three after the first, and the target is drawn separately from 1
        // to 12, so a copy may land on its own source.
        const int first = 1 + below(10);
        Append(lines, {"key C", "type " + std::to_string(first), "key Enter",
                       "type " + std::to_string(first + below(4)), "key Enter", number(1, 12),
                       "key Enter"});
        break;
      }
      case 6: {
        // The amount is 1 to 8 in either direction, so a transposition by zero does not occur.
        const int n = 1 + below(8);
        Append(lines, {"key M", "type " + std::to_string(below(2) ? n : -n), "key Enter"});
        break;
      }
      case 7: {
        const int first = 1 + below(10);
        // One time in four the last question is answered with Esc instead of Enter.
        Append(lines, {"key R", "type " + std::to_string(first), "key Enter",
                       "type " + std::to_string(first + below(5)), "key Enter",
                       below(4) ? "key Enter" : "key Esc"});
        break;
      }
      case 8:
        if (below(2)) {
          Append(lines, {"key T", number(1, 100), "key Enter", "key A"});
        } else {
          // The range starts at 1 to 300 and runs up to 19 bars further, so 319 is the highest bar
          // typed.
          const int first = 1 + below(300);
          Append(lines,
                 {"key T", number(1, 100), "key Enter", "key S", "type " + std::to_string(first),
                  "key Enter", "type " + std::to_string(first + below(20)), "key Enter"});
        }
        break;
      case 9:
        lines.push_back("key X");
        Append(lines, Repeat(below(2) ? "key Right" : "key Left", below(6)));
        lines.push_back("key Enter");
        break;
      default:
        lines.push_back(ClickCell(below(48), below(kDemoStaffSteps + 5), kButtons[below(5)]));
        break;
    }
  }
  return lines;
}

TEST(EditorUndo, ALongRandomSessionUndoneGivesBackTheOpenedFileAndRedoneTheEditedOne) {
  constexpr int kActions = 160;  // fewer changes than the history keeps
  const std::vector<std::string> session = RandomSession(18, kActions);
  std::vector<std::string> undone = session;
  // Five presses more than there are actions: the surplus must change nothing, at either end of
  // the history.
  Append(undone, Repeat("key Ctrl+Z", kActions + 5));
  std::vector<std::string> redone = undone;
  // The redos follow the undos directly, since an edit between them would drop what can be redone.
  Append(redone, Repeat("key Ctrl+Y", kActions + 5));

  const Session opened = EditDemoTune({});
  const Session edited = EditDemoTune(session);
  const Session undo = EditDemoTune(undone);
  const Session redo = EditDemoTune(redone);
  for (const Session* s : {&opened, &edited, &undo, &redo})
    ASSERT_EQ(s->run.exitCode, 0) << s->run.err;
  // Opening and saving without an edit must reproduce the example file, which makes `opened` a
  // fair measure for the undone session.
  EXPECT_EQ(
      FirstDifference(opened.file, TempFolder::ReadPath(SourcePath("examples/demo/ODETOJOY.exp"))),
      "");
  ASSERT_TRUE(edited.file != opened.file);
  EXPECT_EQ(FirstDifference(undo.file, opened.file), "");
  EXPECT_EQ(FirstDifference(redo.file, edited.file), "");
}

}  // namespace
