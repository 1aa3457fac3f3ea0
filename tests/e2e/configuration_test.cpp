// SPDX-License-Identifier: GPL-2.0-or-later
// Setting up the organ at start-up: the configuration dialogs from the
// declaration to the filed TUNEWERK.CON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

constexpr const char* kMarker = "◄";

// Script lines, built in the order the dialogs take them.
struct Script {
  std::vector<std::string> lines{"key x", "key x"};  // the information page
  Script& Key(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) lines.push_back("key " + name);
    return *this;
  }
  Script& Type(const std::string& text) {
    lines.push_back("type " + text);
    return *this;
  }
  Script& DumpTo(const TempFolder& folder, const std::string& name) {
    lines.push_back(DumpLine(folder, name));
    return *this;
  }
};

// Records as files hold them.
void PutInt(std::string& record, int offset, int value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}
int GetInt(const std::string& record, int offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(record[offset]) |
                              (static_cast<uint8_t>(record[offset + 1]) << 8));
}
void PutText(std::string& record, int offset, const std::string& text) {
  record.replace(offset, 21, std::string(21, '\0'));
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}
void Use(std::string& record, int position) {
  record[21 + position / 8] = static_cast<char>(record[21 + position / 8] | (1 << (position % 8)));
}
std::string DemoWithMap(const std::vector<int>& used) {
  std::string record = DemoConfig();
  record.replace(21, 24, std::string(24, '\0'));
  for (int p : used) Use(record, p);
  return record;
}
std::vector<int> Range(int from, int to) {
  std::vector<int> positions;
  for (int p = from; p <= to; ++p) positions.push_back(p);
  return positions;
}

// What a fresh run files when the printer set-up is skipped.
std::string RecordWithDefaults(const std::string& name, const std::vector<int>& used,
                               char shadowStaves) {
  std::string record(360, '\0');
  PutText(record, 0, name);
  for (int p : used) Use(record, p);
  record[45] = shadowStaves;
  PutInt(record, 46, 56);
  PutInt(record, 48, 800);
  PutInt(record, 50, 20);
  PutText(record, 52, "X,");
  PutText(record, 73, "3,");
  record[334] = 'A';
  PutInt(record, 335, 10);
  PutInt(record, 337, 10);
  return record;
}

// The screen cells of the grid that show the marker (attribute 31).
std::vector<std::pair<int, int>> MarkerCells(const Dump& dump) {
  std::vector<std::pair<int, int>> cells;
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column < 80; ++column)
      if (dump.Attr(column, row) == 31) cells.emplace_back(column, row);
  return cells;
}

std::pair<int, int> MarkerPlace(int m) {
  return {(m / 12) * 5 + 2, m % 12};
}

bool ShowsGrid(const Dump& dump) {
  return dump.Text(0, 17, 63) ==
             "THIS IS TO SET UP ORGAN SOFTWARE FOR YOUR CHOSEN KEYFRAME RANGE" &&
         dump.Attr(0, 17) == 10 && MarkerCells(dump).size() == 1;
}

TEST(Configuration, NoFileShowsTheDeclarationWithNotNamed) {
  TempFolder folder;
  auto run = RunProgram(folder, Script{}.lines);
  EXPECT_EQ(run.exitCode, 3);
  const Dump& d = run.dump;
  EXPECT_EQ(d.Text(30, 15, 22), "TUNEWERK.CON not found");
  EXPECT_EQ(d.Attr(30, 15), 4);
  EXPECT_EQ(d.Text(5, 10, 1), "╔");
  EXPECT_EQ(d.Text(74, 13, 1), "╝");
  EXPECT_EQ(d.Attr(5, 10), 2);
  EXPECT_EQ(d.Text(7, 11, 39), "Configuration is declared as being for ");
  EXPECT_EQ(d.Text(7, 12, 43), "Change declaration if you wish. Press Enter");
  EXPECT_EQ(d.Attr(7, 12), 2);
  EXPECT_EQ(d.Text(47, 11, 20), "Not Named░░░░░░░░░░░");
  EXPECT_EQ(d.Attr(47, 11), 15);
  EXPECT_EQ(d.Attr(56, 11), 7);
  EXPECT_FALSE(folder.Exists("TUNEWERK.CON"));
}

TEST(Configuration, DemoScriptFilesTheDemoOrgan) {
  TempFolder folder;
  auto run = RunProgram(folder, ScriptFileLines("tests/e2e/scripts/declare_demo_organ.script"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string filed = folder.Read("TUNEWERK.CON");
  EXPECT_EQ(filed.size(), 360u);
  EXPECT_TRUE(filed == DemoConfig()) << "the filed record differs from the demo organ's";
}

TEST(Configuration, SkippedPrinterSetUpFilesTheDefaults) {
  TempFolder folder;
  Script script;
  script.Type("Band").Key("Enter");
  script.Key("T").Key("Esc");                     // position 40 only
  script.Key("4").Key("a").Key("Down").Key("3");  // only 0 to 3 answer
  script.Key("N");
  auto run = RunProgram(folder, script.lines);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(folder.Read("TUNEWERK.CON") == RecordWithDefaults("Band", {40}, '3'));
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
  EXPECT_EQ(run.dump.Text(20, 4, 19), "Configured for Band");
}

TEST(Configuration, ArgumentWithValidFileRunsTheDialogs) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, Script{}.lines, {"setup"});
  EXPECT_EQ(run.dump.header, "mode 3 page 0 border 0");
  EXPECT_EQ(run.dump.Text(47, 11, 20), "Demo 37-key organ░░░");
  EXPECT_EQ(run.dump.Row(15), std::string(80, ' '));  // the file was read
}

TEST(Configuration, ArgumentFilesTheRecordAgain) {
  TempFolder folder;
  WithDemoOrgan(folder);
  Script script;
  script.Key("Enter").Key("Esc").Key("2").Key("N");
  RunProgram(folder, script.lines, {"setup"});
  std::string expected = DemoConfig();
  expected[45] = '2';
  EXPECT_TRUE(folder.Read("TUNEWERK.CON") == expected);
}

TEST(Configuration, ValidFileWithoutArgumentIsUsedAsRead) {
  TempFolder folder;
  WithDemoOrgan(folder);
  const auto path = folder.work / "TUNEWERK.CON";
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(path, old);
  auto run = RunProgram(folder, Script{}.lines);
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
  EXPECT_EQ(run.dump.Text(20, 4, 32), "Configured for Demo 37-key organ");
  EXPECT_EQ(std::filesystem::last_write_time(path), old);
  EXPECT_TRUE(folder.Read("TUNEWERK.CON") == DemoConfig());
}

TEST(Configuration, GridMarkerStopsAtItsEdges) {
  TempFolder folder;
  Script script;
  script.Key("Enter").DumpTo(folder, "start");
  // Each edge: the marker taken there, then a move that must do nothing.
  struct Edge {
    const char* name;
    int m;
  };
  const std::vector<Edge> edges = {{"up0", 0}, {"left11", 11}, {"right180", 180}, {"down191", 191}};
  script.Key("Left", 3).Key("Up", 4).Key("Up").DumpTo(folder, "up0");
  script.Key("Down", 11).Key("Left").DumpTo(folder, "left11");
  script.Key("Down").Key("Right", 14).Key("Right").DumpTo(folder, "right180");
  script.Key("Down", 11).Key("Down").DumpTo(folder, "down191");
  RunProgram(folder, script.lines);

  Dump start = DumpAt(folder, "start");
  ASSERT_TRUE(ShowsGrid(start));
  EXPECT_EQ(MarkerCells(start), (std::vector<std::pair<int, int>>{MarkerPlace(40)}));
  EXPECT_EQ(start.Text(17, 4, 1), kMarker);
  for (const Edge& edge : edges) {
    Dump d = DumpAt(folder, edge.name);
    EXPECT_EQ(MarkerCells(d), (std::vector<std::pair<int, int>>{MarkerPlace(edge.m)})) << edge.name;
    auto [column, row] = MarkerPlace(edge.m);
    EXPECT_EQ(d.Text(column, row, 1), kMarker) << edge.name;
  }
  // A key without a character erased the marker where it stood.
  Dump first = DumpAt(folder, "up0");
  EXPECT_EQ(first.Text(17, 4, 1), " ");
  EXPECT_EQ(first.Attr(17, 4), 0);
}

TEST(Configuration, GridShowsPositionsAndInstructions) {
  TempFolder folder;
  WithDemoOrgan(folder);
  auto run = RunProgram(folder, Script{}.Key("Enter").lines, {"setup"});
  const Dump& d = run.dump;
  ASSERT_TRUE(ShowsGrid(d));
  EXPECT_EQ(d.Text(0, 0, 2), "Fn");   // position 0
  EXPECT_EQ(d.Attr(0, 0), 7);         // not used
  EXPECT_EQ(d.Text(5, 8, 2), "An");   // position 20
  EXPECT_EQ(d.Text(10, 5, 2), "Cn");  // position 29, beside which the grid writes "Mid"
  EXPECT_EQ(d.Attr(10, 5), 12);       // used
  EXPECT_EQ(d.Text(13, 5, 2), "Mi");  // "Mid", its last letter under position 41
  EXPECT_EQ(d.Attr(13, 5), 7);
  EXPECT_EQ(d.Text(15, 5, 2), "Cn");
  EXPECT_EQ(d.Text(60, 0, 3), "X  ");  // position 144, used
  EXPECT_EQ(d.Attr(60, 0), 12);
  EXPECT_EQ(d.Text(75, 11, 3), "X  ");  // position 191
  EXPECT_EQ(d.Attr(75, 11), 7);
  EXPECT_EQ(d.Text(0, 18, 50), "Up/Down keys move marker. Press ESC when finished.");
  EXPECT_EQ(d.Text(0, 19, 54), "Press T or R to toggle note Red (used) White (unused).");
  EXPECT_EQ(d.Row(20), std::string(80, ' '));
  EXPECT_EQ(d.Text(0, 21, 35), "Num of used keys not to exceed 120.");
  EXPECT_EQ(d.Text(0, 22, 61), "Used Note range Top to Bot + Used Controls not to exceed 120.");
  EXPECT_EQ(d.Attr(0, 22), 10);
}

TEST(Configuration, TooManyKeysBlinkAndKeepTheGridOpen) {
  TempFolder folder;
  std::vector<int> used = Range(0, 119);
  used.push_back(144);  // 121 keys
  folder.Write("TUNEWERK.CON", DemoWithMap(used));
  Script script;
  script.Key("Enter").Key("Esc").DumpTo(folder, "limit").Key("x").DumpTo(folder, "after");
  // The control off again: 120 notes over 120 positions may leave.
  script.Key("Right", 8).Key("Down", 8).Key("T").Key("Esc").DumpTo(folder, "left");
  RunProgram(folder, script.lines, {"setup"});

  Dump limit = DumpAt(folder, "limit");
  EXPECT_EQ(limit.Text(0, 21, 35), "Num of used keys not to exceed 120.");
  EXPECT_EQ(limit.Attr(0, 21), 138);
  EXPECT_EQ(limit.Attr(0, 22), 10);
  Dump after = DumpAt(folder, "after");
  EXPECT_TRUE(ShowsGrid(after));
  EXPECT_EQ(after.Attr(0, 21), 10);
  Dump left = DumpAt(folder, "left");
  EXPECT_EQ(left.Text(10, 10, 45), "DO YOU WANT SHADOW STAVES TO APPEAR  0,1 or 2");
}

TEST(Configuration, NoteRangeBeyondAColumnBlinksAndKeepsTheGridOpen) {
  TempFolder folder;
  Script script;
  script.Key("Enter");
  script.Key("Left", 3).Key("Up", 4).Key("T");  // position 0
  script.Key("Right", 10).Key("T");             // position 120
  script.Key("Right", 2).Key("T");              // position 144
  script.Key("Esc").DumpTo(folder, "limit").Key("x");
  auto run = RunProgram(folder, script.lines);

  Dump limit = DumpAt(folder, "limit");
  EXPECT_EQ(limit.Text(0, 22, 61), "Used Note range Top to Bot + Used Controls not to exceed 120.");
  EXPECT_EQ(limit.Attr(0, 22), 138);
  EXPECT_EQ(limit.Attr(0, 21), 10);
  EXPECT_EQ(limit.Attr(0, 0), 12);   // position 0
  EXPECT_EQ(limit.Attr(50, 0), 12);  // position 120
  EXPECT_EQ(limit.Attr(60, 0), 12);  // position 144
  EXPECT_TRUE(ShowsGrid(run.dump));
  EXPECT_EQ(run.dump.Attr(0, 22), 10);
  EXPECT_FALSE(folder.Exists("TUNEWERK.CON"));
}

TEST(Configuration, GridWantsAtLeastOneNote) {
  TempFolder folder;
  Script script;
  script.Key("Enter").Key("Right", 9).Key("T");  // position 148, a control
  script.Key("Esc").DumpTo(folder, "notice").Key("x").DumpTo(folder, "after");
  script.Key("Left").Key("T").Key("Esc");  // position 136, a note
  auto run = RunProgram(folder, script.lines);

  Dump notice = DumpAt(folder, "notice");
  EXPECT_EQ(notice.Row(22), "At least one note must be used." + std::string(49, ' '));
  EXPECT_EQ(notice.Attr(0, 22), 138);
  EXPECT_EQ(notice.Attr(60, 22), 138);  // over the whole instruction it replaces
  Dump after = DumpAt(folder, "after");
  EXPECT_TRUE(ShowsGrid(after));
  EXPECT_EQ(after.Text(0, 22, 15), "Used Note range");
  EXPECT_EQ(run.dump.Text(10, 10, 45), "DO YOU WANT SHADOW STAVES TO APPEAR  0,1 or 2");
}

TEST(Configuration, ShadowStavesAndBookQuestions) {
  TempFolder folder;
  WithDemoOrgan(folder);
  Script script;
  script.Key("Enter").Key("Esc").DumpTo(folder, "shadow").Key("1");
  auto run = RunProgram(folder, script.lines, {"setup"});

  Dump shadow = DumpAt(folder, "shadow");
  EXPECT_EQ(shadow.Text(8, 9, 1), "╔");
  EXPECT_EQ(shadow.Text(62, 15, 1), "╝");
  EXPECT_EQ(shadow.Text(19, 11, 24), "0 = (No, do not appear),");
  EXPECT_EQ(shadow.Text(19, 14, 41), "3 = (start at third F below normal bass),");
  EXPECT_EQ(shadow.Attr(19, 14), 2);
  EXPECT_EQ(shadow.Text(0, 0, 2), "Fn");  // over the grid

  const Dump& book = run.dump;
  EXPECT_EQ(book.Text(6, 13, 1), "╔");
  EXPECT_EQ(book.Text(8, 14, 59), "DO YOU WANT TO PRINT PAPER ROLLS AS BOOK TEMPLATES (Y or N)");
  EXPECT_EQ(book.Attr(8, 14), 5);
}

TEST(Configuration, NoBookTemplatesKeepsThePrinterFieldsAndKeyPositions) {
  TempFolder folder;
  std::string record = DemoConfig();
  PutText(record, 339, "@P");
  PutText(record, 52, "Z.");
  PutInt(record, 46, 77);
  PutInt(record, 335, 33);
  for (int k = 0; k < 41; ++k) PutInt(record, 94 + 2 * k, 41 - k);
  record[334] = 'R';
  folder.Write("TUNEWERK.CON", record);
  Script script;
  script.Key("Enter").Key("Esc").Key("1").Key("n");
  auto run = RunProgram(folder, script.lines, {"setup"});
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
  record[45] = '1';
  EXPECT_TRUE(folder.Read("TUNEWERK.CON") == record);
}

// An organ of 41 notes (positions 5 to 45) and 4 controls, with the hole
// positions 1 to 45 already in its record.
std::string FortyFiveKeyOrgan() {
  std::vector<int> used = Range(5, 45);
  for (int p = 144; p <= 147; ++p) used.push_back(p);
  std::string record = DemoWithMap(used);
  for (int k = 0; k < 45; ++k) PutInt(record, 94 + 2 * k, k + 1);
  return record;
}

TEST(Configuration, PrinterSetUpFieldsInTheirPlaces) {
  TempFolder folder;
  folder.Write("TUNEWERK.CON", FortyFiveKeyOrgan());
  Script script;
  script.Key("Enter").Key("Esc").Key("0").Key("Y");
  script.Type("ESC@").Key("Enter").Key("Enter", 4);
  script.Key("x").DumpTo(folder, "again").Key("r");
  auto run = RunProgram(folder, script.lines, {"setup"});

  Dump d = DumpAt(folder, "again");
  struct Prompt {
    int column, row;
    const char* text;
  };
  const Prompt prompts[] = {
      {11, 6, "PRINTER INITIALISATION SEQUENCE"},
      {11, 9, "TO PRINT PAPER ROLL TEMPLATES, YOU MUST GIVE"},
      {9, 10, "A WIDTH FACTOR FOR HOLES ACROSS THE PAPER ROLL"},
      {12, 11, "Edit then Enter"},
      {9, 12, "HOW MANY HOLES IN YOUR KEYPLATE ?"},
      {12, 13, "Edit then Enter"},
      {9, 14, "YOUR PRINTER`S ESC SEQUENCE FOR VERTICAL SPACING"},
      {12, 15, "Edit then Enter"},
      {9, 16, "YOUR PRINTER`S ESC SEQUENCE FOR HORIZONTAL SPACING"},
      {12, 17, "Edit then Enter"},
      {9, 18, "IS HORIZONTAL SPACING ABSOLUTE OR RELATIVE (A or R)"},
      {12, 19, "Edit then Enter"},
  };
  for (const Prompt& p : prompts) {
    EXPECT_EQ(d.Text(p.column, p.row, static_cast<int>(std::string(p.text).size())), p.text);
    EXPECT_EQ(d.Attr(p.column, p.row), 2) << p.text;
  }
  EXPECT_EQ(d.Text(6, 5, 1), "╔");
  EXPECT_EQ(d.Text(72, 22, 1), "╝");
  EXPECT_EQ(d.Text(11, 7, 4), "ESC@");
  EXPECT_EQ(d.Text(40, 11, 7), "800░░░ ");
  EXPECT_EQ(d.Text(40, 13, 7), "41░░░░ ");
  EXPECT_EQ(d.Text(40, 15, 3), "3,░");
  EXPECT_EQ(d.Text(40, 17, 3), "X,░");
  EXPECT_EQ(d.Text(40, 19, 1), "X");  // upper-cased, and asked again
  EXPECT_EQ(d.Attr(40, 19), 15);
  // Not yet asked: the margins.
  EXPECT_EQ(d.Text(12, 20, 20), "                    ");
  // r answers: on to the margins.
  EXPECT_EQ(run.dump.Text(12, 20, 20), "SET LEFT MARGIN MARK");
  EXPECT_EQ(run.dump.Text(40, 20, 7), "10░░░░ ");
}

TEST(Configuration, KeyPositionListForFortyFiveKeys) {
  TempFolder folder;
  folder.Write("TUNEWERK.CON", FortyFiveKeyOrgan());
  Script script;
  script.Key("Enter").Key("Esc").Key("0").Key("Y").Key("Enter", 8);
  script.Key("Enter", 44).DumpTo(folder, "last").Key("Enter").DumpTo(folder, "list");
  script.Key("x").Key("R").DumpTo(folder, "redo");
  script.Type("9").Key("Enter").Key("Enter", 44).Key("Esc");
  auto run = RunProgram(folder, script.lines, {"setup"});

  Dump last = DumpAt(folder, "last");
  EXPECT_EQ(last.Text(58, 0, 18), "    45    41     4");  // after entry 44
  EXPECT_EQ(last.Attr(58, 0), 4);

  Dump list = DumpAt(folder, "list");
  for (int k = 1; k <= 45; ++k) {
    const std::string number = std::to_string(k);
    std::string cell =
        list.Text(((k - 1) / 20) * 10, (k - 1) % 20, static_cast<int>(number.size()));
    EXPECT_EQ(cell, number) << k;
    EXPECT_EQ(list.Attr(((k - 1) / 20) * 10, (k - 1) % 20), 7) << k;
  }
  EXPECT_EQ(list.Text(0, 19, 7), "20░░░░ ");
  EXPECT_EQ(list.Text(10, 0, 7), "21░░░░ ");
  EXPECT_EQ(list.Text(20, 4, 7), "45░░░░ ");
  EXPECT_EQ(list.Text(20, 5, 7), "       ");
  EXPECT_EQ(list.Text(30, 0, 7), "       ");
  EXPECT_EQ(list.Text(58, 0, 18), "    46    41     4");
  EXPECT_EQ(list.Attr(58, 0), 4);
  EXPECT_EQ(list.Text(1, 20, 66),
            "MAKE LIST OF KEY POSITION NUMBERS, ONE FOR EACH OF YOUR USED KEYS.");
  EXPECT_EQ(list.Text(1, 21, 68),
            "Edit each number as necessary then press Enter to bring up the next.");
  EXPECT_EQ(list.Text(1, 22, 70),
            "First number is position across the paper for the topmost used note as");
  EXPECT_EQ(list.Attr(1, 22), 2);
  EXPECT_EQ(list.Text(20, 23, 33), "Press Esc if OK. Press R to Re-Do");
  EXPECT_EQ(list.Attr(20, 23), 140);
  EXPECT_EQ(list.tones, (std::vector<std::string>{"tone 500 1000"}));
  EXPECT_EQ(list.Text(6, 5, 1), " ");  // the printer box is gone

  // R: the list again, from the first entry, under the instruction lines.
  Dump redo = DumpAt(folder, "redo");
  EXPECT_EQ(redo.Text(1, 23, 72),
            "located on your screen, & so on down the scale & including control keys.");
  EXPECT_EQ(redo.Attr(20, 23), 2);

  const std::string filed = folder.Read("TUNEWERK.CON");
  EXPECT_EQ(GetInt(filed, 94), 9);
  for (int k = 2; k <= 45; ++k) EXPECT_EQ(GetInt(filed, 94 + 2 * (k - 1)), k) << k;
  EXPECT_EQ(GetInt(filed, 94 + 2 * 45), 0);
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
}

TEST(Configuration, ReadOnlyFolderKeepsTheOrganForTheRun) {
  TempFolder folder;
  std::filesystem::permissions(folder.work, std::filesystem::perms(0555));
  Script script;
  script.Type("Band").Key("Enter").Key("T").Key("Esc").Key("0").Key("N");
  script.DumpTo(folder, "denied").Key("x").DumpTo(folder, "notfiled").Key("x");
  auto run = RunProgram(folder, script.lines);

  Dump denied = DumpAt(folder, "denied");
  EXPECT_EQ(denied.Text(2, 23, 42), "File access denied Press a key to continue");
  EXPECT_EQ(denied.Attr(0, 22), 4);
  Dump notFiled = DumpAt(folder, "notfiled");
  EXPECT_EQ(notFiled.Text(20, 20, 8), "NotFiled");
  EXPECT_EQ(notFiled.Attr(20, 20), 130);
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
  EXPECT_EQ(run.dump.Text(20, 4, 19), "Configured for Band");
  EXPECT_FALSE(folder.Exists("TUNEWERK.CON"));
}

}  // namespace
