// SPDX-License-Identifier: GPL-2.0-or-later
// Import from another organ end to end: main menu O with a drive-A folder,
// from the routing list to the music file byte for byte, the ways it stops,
// and --import giving the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "transfer/organs.h"

using namespace testsupport;

namespace {

// The other organ: 37 notes at key-frame positions 20 to 56 and the controls
// 144 and 146: 39 places in 5 column bytes. On the demo organ (notes 17 to
// 53, controls 144 to 147) F3 routes 20 to 53 onto 4 to 37, drops 54 to 56,
// and sends 144 to 38 and 146 to 40.
const UsedKeyMap kOther = MapOfRun(20, 56, {144, 146});

std::vector<int> AutoFilled() {
  std::vector<int> table(121, 0);
  for (int i = 0; i <= 33; ++i) table[i] = i + 4;
  table[37] = 38;
  table[38] = 40;
  return table;
}

// Two bars: bar 1 column 0 sounds positions 20, 53, 54 and both controls;
// bar 2 column 47 sounds 56 and 30.
std::string OtherMusic() {
  std::vector<std::vector<int>> columns(96);
  columns[0] = {0, 33, 34, 37, 38};
  columns[95] = {36, 10};
  return OtherHeader() + ColumnsOf(columns, 5);
}

std::string ExpectedMusic() {
  std::vector<std::vector<int>> columns(96);
  columns[0] = {3, 36, 37, 39};
  columns[95] = {13};
  return OtherHeader() + ColumnsOf(columns, 6);
}

std::string SettingsWith(const std::vector<int>& table) {
  std::string s(249, '\0');
  s[0] = 7;
  s[1] = 56;
  for (int i = 0; i < 121; ++i) s[128 + i] = static_cast<char>(table[i]);
  return s;
}

struct DriveA {
  std::filesystem::path dir;
  explicit DriveA(const TempFolder& folder) : dir(folder.root / "floppy") {
    std::filesystem::create_directories(dir);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Args() const { return {"--drive-a", dir.string()}; }
};

// A working folder with the demo organ and an old tune, and a drive A with
// the other organ's configuration and music.
void WithBothOrgans(const TempFolder& folder, const DriveA& a) {
  WithDemoOrgan(folder);
  folder.Write("OLD.exp", "");
  a.Write("TUNEWERK.CON", ConfigFileOf(kOther));
  a.Write("Tune.Exp", OtherMusic());
}

std::vector<std::string> ToMenuThen(std::vector<std::string> keys) {
  keys.insert(keys.begin(), {"key x", "key x"});
  return keys;
}

TEST(TransferImport, MainMenuORoutesAndWritesTheMusicFile) {
  TempFolder folder;
  DriveA a(folder);
  WithBothOrgans(folder, a);
  auto run = RunProgram(
      folder,
      ToMenuThen({"key O", DumpLine(folder, "list.txt"), "key F3", DumpLine(folder, "filled.txt"),
                  "key Enter", DumpLine(folder, "name.txt"), "type tune", "key Enter",
                  DumpLine(folder, "menu.txt")}),
      a.Args());
  ASSERT_EQ(run.exitCode, 3) << run.err;

  const Dump list = DumpAt(folder, "list.txt");
  EXPECT_EQ(list.header, "mode 3 page 0 border 0");
  EXPECT_EQ(list.Text(0, 0, 5), "A ░░0");  // key-frame 20
  EXPECT_EQ(list.Attr(0, 0), 2);
  EXPECT_EQ(list.Attr(2, 0), 7);
  EXPECT_EQ(list.Text(0, 21, 2), "CM");  // entry 21, key-frame 41: middle C
  EXPECT_EQ(list.Attr(1, 21), 4);
  EXPECT_EQ(list.Text(10, 9, 2), "C ");  // entry 33, key-frame 53
  EXPECT_EQ(list.Text(10, 13, 5), "X ░░0");
  EXPECT_EQ(list.Text(10, 14, 5), "X ░░0");
  EXPECT_EQ(list.Text(10, 15, 5), "     ");
  EXPECT_EQ(list.Text(47, 0, 29), "THIS LIST IS TO CONVERT MUSIC");
  EXPECT_EQ(list.Text(47, 17, 23), "F6 to see Document file");
  EXPECT_EQ(list.Attr(47, 17), 12);

  const Dump filled = DumpAt(folder, "filled.txt");
  EXPECT_EQ(filled.Text(0, 0, 5), "A ░░4");
  EXPECT_EQ(filled.Text(0, 21, 5), "CM░25");
  EXPECT_EQ(filled.Text(10, 9, 5), "C ░37");
  EXPECT_EQ(filled.Text(10, 10, 5), "B ░░0");  // 54, below the demo's bottom note
  EXPECT_EQ(filled.Text(10, 13, 5), "X ░38");
  EXPECT_EQ(filled.Text(10, 14, 5), "X ░40");

  const Dump name = DumpAt(folder, "name.txt");
  EXPECT_EQ(name.Text(3, 1, 1), "╔");
  EXPECT_EQ(name.Text(60, 4, 1), "╝");
  EXPECT_EQ(name.Text(5, 2, 46), "Type Music File Name To Convert (no extension)");
  EXPECT_EQ(name.Attr(5, 2), 2);
  EXPECT_EQ(name.Text(29, 3, 3), " ░░");
  EXPECT_EQ(name.Text(47, 5, 29), "configuration of other organ.");  // the list behind

  EXPECT_EQ(DumpAt(folder, "menu.txt").header, "mode 12h border 0");
  EXPECT_TRUE(folder.Read("tune.exp") == ExpectedMusic());
  EXPECT_EQ(folder.Read("TEMPDIRE"), "TUNE    .EXP\r\nOLD     .EXP\r\n");
  EXPECT_TRUE(folder.Read("Midiconv.set") == SettingsWith(AutoFilled()));
  EXPECT_FALSE(folder.Exists("TempFile.x"));
  EXPECT_TRUE(TempFolder::ReadPath(a.dir / "Tune.Exp") == OtherMusic());
}

TEST(TransferImport, TheRoutingListIsThereAtTheNextImport) {
  TempFolder folder;
  DriveA a(folder);
  WithBothOrgans(folder, a);
  folder.Write("MIDICONV.DOC", TempFolder::ReadPath(SourcePath("docs/MIDICONV.DOC")));
  std::vector<int> table = AutoFilled();
  table[0] = 0;  // the other organ's top note dropped
  table[33] = 1;
  folder.Write("Midiconv.set", SettingsWith(table));
  auto run = RunProgram(
      folder,
      ToMenuThen({"key O", DumpLine(folder, "list.txt"), "key Esc", "type TUNE", "key Enter",
                  "key O", "key F6", DumpLine(folder, "document.txt"), "key Esc",
                  DumpLine(folder, "again.txt"), "key Enter", DumpLine(folder, "name.txt")}),
      a.Args());
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "list.txt").Text(10, 9, 5), "C ░░1");
  std::vector<std::vector<int>> columns(96);
  columns[0] = {0, 37, 39};  // 53 now on the demo's top note; 20 dropped
  columns[95] = {13};
  EXPECT_TRUE(folder.Read("TUNE.exp") == OtherHeader() + ColumnsOf(columns, 6));
  EXPECT_NE(DumpAt(folder, "document.txt").Row(0).find("MIDI CONVERSION AND IMPORT"),
            std::string::npos);
  EXPECT_EQ(DumpAt(folder, "again.txt").Text(10, 9, 5), "C ░░1");
  // The name field shows the name typed last, upper-cased when it was listed.
  EXPECT_EQ(DumpAt(folder, "name.txt").Text(29, 3, 5), " TUNE");
}

TEST(TransferImport, WhereTheImportStopsAndWhatItLeaves) {
  struct Case {
    const char* what;
    std::string con;  // the other organ's file on drive A; empty: none
    bool driveAIsWorkingFolder, noDriveA;
    std::vector<std::string> keys;  // after O, before the dump
    int column, row;
    std::string message;
    bool settingsSaved;
  };
  const std::string con = ConfigFileOf(kOther);
  const std::vector<Case> cases = {
      {"no .CON file on drive A",
       "",
       false,
       false,
       {},
       10,
       10,
       "Other organ`s .CON file must be in drive A.",
       false},
      {"no drive A given",
       con,
       false,
       true,
       {},
       10,
       10,
       "Other organ`s .CON file must be in drive A.",
       false},
      {"drive A is the working folder",
       con,
       true,
       false,
       {},
       2,
       23,
       "Drive A is the working folder: nothing imported.",
       false},
      {"a .CON file of 45 bytes",
       con.substr(0, 45),
       false,
       false,
       {},
       2,
       23,
       "The other organ's .CON file is too short.",
       false},
      {"a .CON file without notes",
       ConfigFileOf(MapOf({144})),
       false,
       false,
       {},
       2,
       23,
       "The other organ's .CON file has no note.",
       false},
      {"no such music file",
       con,
       false,
       false,
       {"key Enter", "type nope", "key Enter"},
       2,
       23,
       "File not found.",
       true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    DriveA a(folder);
    WithDemoOrgan(folder);
    folder.Write("Midiconv.set", "old");
    if (!c.con.empty()) a.Write("tunewerk.con", c.con);
    std::vector<std::string> args = a.Args();
    if (c.driveAIsWorkingFolder) args = {"--drive-a", folder.work.string()};
    if (c.noDriveA) args.clear();
    std::vector<std::string> keys = {"key O"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.insert(keys.end(), {DumpLine(folder, "stop.txt"), "key x", DumpLine(folder, "menu.txt")});
    auto run = RunProgram(folder, ToMenuThen(keys), args);
    ASSERT_EQ(run.exitCode, 3) << c.what << run.err;
    const Dump stop = DumpAt(folder, "stop.txt");
    EXPECT_EQ(stop.Text(c.column, c.row, static_cast<int>(c.message.size())), c.message) << c.what;
    if (c.row == 10) {
      EXPECT_EQ(stop.Attr(c.column, c.row), 0x85) << c.what;  // blinking
    }
    EXPECT_EQ(DumpAt(folder, "menu.txt").header, "mode 12h border 0") << c.what;
    EXPECT_EQ(folder.Read("Midiconv.set").size(), c.settingsSaved ? 249u : 3u) << c.what;
    EXPECT_EQ(folder.Read("TUNEWERK.CON"), DemoConfig()) << c.what;
    EXPECT_FALSE(folder.Exists("nope.exp")) << c.what;
    EXPECT_EQ(folder.Read("TEMPDIRE"), "") << c.what;
  }
}

TEST(TransferImport, MusicFilesShortOfAHeaderOrAColumn) {
  struct Case {
    std::string music;
    std::string message;  // at column 2, row 23
    std::string written;  // empty: none
  };
  const std::string oneBar = OtherHeader() + ColumnsOf(std::vector<std::vector<int>>(48, {0}), 5);
  const std::string oneBarHere =
      OtherHeader() + ColumnsOf(std::vector<std::vector<int>>(48, {3}), 6);
  const std::vector<Case> cases = {
      {OtherHeader().substr(0, 300), "Disc read error 100", ""},
      {oneBar + "\x01\x02", "Short last column dropped; 1 bar kept.", oneBarHere},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    DriveA a(folder);
    WithDemoOrgan(folder);
    folder.Write("Midiconv.set", SettingsWith(AutoFilled()));
    a.Write("TUNEWERK.CON", ConfigFileOf(kOther));
    a.Write("SHORT.EXP", c.music);
    auto run = RunProgram(folder,
                          ToMenuThen({"key O", "key Enter", "type short", "key Enter",
                                      DumpLine(folder, "stop.txt"), "key x"}),
                          a.Args());
    ASSERT_EQ(run.exitCode, 3) << run.err;
    const Dump stop = DumpAt(folder, "stop.txt");
    EXPECT_EQ(stop.Text(2, 23, static_cast<int>(c.message.size())), c.message);
    if (c.written.empty()) {
      EXPECT_FALSE(folder.Exists("short.exp"));
      EXPECT_EQ(folder.Read("TEMPDIRE"), "");
    } else {
      EXPECT_TRUE(folder.Read("short.exp") == c.written);
      EXPECT_EQ(folder.Read("TEMPDIRE"), "SHORT   .EXP\r\n");
    }
  }
}

TEST(TransferImport, AFileOfTheNameStaysWhenTheNewOneIsNotWritten) {
  // A disc that fills up while the new file is written, and a music file on
  // drive A that is a link to the working folder's file of its name.
  for (const bool link : {false, true}) {
    TempFolder folder;
    DriveA a(folder);
    WithDemoOrgan(folder);
    folder.Write("Midiconv.set", SettingsWith(AutoFilled()));
    folder.Write("tune.exp", OtherMusic());
    a.Write("TUNEWERK.CON", ConfigFileOf(kOther));
    std::vector<std::string> args = a.Args();
    if (link)
      std::filesystem::create_symlink(folder.work / "tune.exp", a.dir / "TUNE.EXP");
    else
      a.Write("TUNE.EXP", OtherMusic());
    if (!link) args.insert(args.end(), {"--disk-space", "900"});
    auto run = RunProgram(folder,
                          ToMenuThen({"key O", "key Enter", "type tune", "key Enter",
                                      DumpLine(folder, "stop.txt"), "key x"}),
                          args);
    ASSERT_EQ(run.exitCode, 3) << run.err;
    const std::string message =
        link ? "That file on drive A is the one to be written." : "Disc write error 101";
    EXPECT_EQ(DumpAt(folder, "stop.txt").Text(2, 23, static_cast<int>(message.size())), message);
    EXPECT_TRUE(folder.Read("tune.exp") == OtherMusic()) << link;
    EXPECT_EQ(folder.Read("TEMPDIRE"), "TUNE    .EXP\r\n") << link;
  }
}

TEST(TransferImport, ATypedNameThatLeavesTheFolderIsRefused) {
  TempFolder folder;
  DriveA a(folder);
  WithBothOrgans(folder, a);
  auto run = RunProgram(folder,
                        ToMenuThen({"key O", "key F3", "key Enter", "type ../Tune", "key Enter",
                                    DumpLine(folder, "hint.txt"), "key x", "type Tune", "key Enter",
                                    DumpLine(folder, "menu.txt")}),
                        a.Args());
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "hint.txt").Text(2, 23, 49),
            "A name is 1 to 8 letters or digits, no extension.");
  EXPECT_EQ(DumpAt(folder, "menu.txt").header, "mode 12h border 0");
  EXPECT_TRUE(folder.Read("Tune.exp") == ExpectedMusic());
}

TEST(TransferImport, ImportCommandGivesTheBytesOfMainMenuO) {
  TempFolder folder;
  DriveA a(folder);
  WithBothOrgans(folder, a);
  folder.Write("TEMPDIRE", "OLD     .EXP\r\nTUNE    .EXP\r\n");
  std::vector<std::string> args = {"--import", "--auto-fill", "A:tunewerk.con", "A:Tune.Exp"};
  const std::vector<std::string> driveA = a.Args();
  args.insert(args.end(), driveA.begin(), driveA.end());
  auto run = RunProgramRaw(folder, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Imported A:Tune.Exp into Tune.exp: 2 bars\n"
            "Routed 36 of the other organ's 39 positions\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(folder.Read("Tune.exp") == ExpectedMusic());
  EXPECT_TRUE(folder.Read("Midiconv.set") == SettingsWith(AutoFilled()));
  EXPECT_EQ(folder.Read("TEMPDIRE"), "TUNE    .EXP\r\nOLD     .EXP\r\n");

  // Paths, OUT, and the routing list as saved: a short last column is told.
  std::vector<int> table = AutoFilled();
  table[0] = 0;
  folder.Write("Midiconv.set", SettingsWith(table));
  std::ofstream(folder.root / "other.con", std::ios::binary) << ConfigFileOf(kOther);
  std::ofstream(folder.root / "old.exp", std::ios::binary) << OtherMusic() << "\x01";
  run = RunProgramRaw(folder, {"--import", (folder.root / "other.con").string(),
                               (folder.root / "old.exp").string(), "new.exp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.find(" into ")),
            " into new.exp: 2 bars\n"
            "Routed 35 of the other organ's 39 positions\nShort last column dropped\n");
  std::string expected = ExpectedMusic();
  expected[385] = 0;  // bar 1 column 0 without the top note
  EXPECT_TRUE(folder.Read("new.exp") == expected);
  EXPECT_EQ(folder.Read("TEMPDIRE"), "NEW     .EXP\r\nTUNE    .EXP\r\nOLD     .EXP\r\n");
}

TEST(TransferImport, ImportCommandRefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--import"}, 2, "tunewerk: give the other organ's configuration and its music file\n"},
      {{"--import", "other.con", "a.exp", "b", "c"}, 2, "tunewerk: too many names: c\n"},
      {{"--import", "other.con", "a.mid"}, 2, "tunewerk: a.mid is not a .exp music file\n"},
      {{"--import", "other.con", "a.exp", "--fast"}, 2, "tunewerk: unknown option --fast\n"},
      {{"--import", "missing.con", "a.exp", "--auto-fill"},
       1,
       "tunewerk: missing.con: File not found.\n"},
      {{"--import", "short.con", "a.exp", "--auto-fill"},
       1,
       "tunewerk: short.con: The other organ's .CON file is too short.\n"},
      {{"--import", "TUNEWERK.CON", "a.exp", "--auto-fill"},
       1,
       "tunewerk: TUNEWERK.CON: this is this organ's own TUNEWERK.CON\n"},
      {{"--import", "other.con", "missing.exp", "--auto-fill"},
       1,
       "tunewerk: missing.exp: File not found.\n"},
      {{"--import", "other.con", "header.exp", "b", "--auto-fill"},
       1,
       "tunewerk: header.exp: shorter than the 385-byte header of a music file\n"},
      {{"--import", "other.con", "a.exp", "--auto-fill"},
       1,
       "tunewerk: a.exp: this is the file to be written: give another OUT\n"},
      {{"--import", "other.con", "a.exp", "../b"},
       2,
       "tunewerk: ../b.exp is not a file name in the working folder (8 characters, dot, 3)\n"},
      {{"--import", "other.con", "a.exp", "b.asc"},
       2,
       "tunewerk: b.asc: --import writes a music file, whose name ends in .exp\n"},
      {{"--import", "other.con", "long_name.exp"},
       2,
       "tunewerk: long_name.exp: long_name is no name for a music file (1 to 8 letters or "
       "digits): give OUT\n"},
      {{"--import", "other.con", "a.exp", "b"},
       1,
       "tunewerk: Midiconv.set: its routing list routes nothing (give --auto-fill)\n"},
      {{"--import", "apart.con", "a.exp", "b", "--auto-fill"},
       1,
       "tunewerk: apart.con: the two organs share no note or control: nothing to route\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WithDemoOrgan(folder);
    folder.Write("other.con", ConfigFileOf(kOther));
    folder.Write("short.con", ConfigFileOf(kOther, 45));
    folder.Write("apart.con", ConfigFileOf(MapOfRun(60, 70, {190})));
    folder.Write("a.exp", OtherMusic());
    folder.Write("header.exp", OtherHeader().substr(0, 384));
    auto run = RunProgramRaw(folder, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_TRUE(folder.Read("a.exp") == OtherMusic()) << c.err;
    EXPECT_FALSE(folder.Exists("b.exp")) << c.err;
    EXPECT_FALSE(folder.Exists("Midiconv.set")) << c.err;
    EXPECT_FALSE(folder.Exists("missing.exp")) << c.err;
  }

  TempFolder folder;
  folder.Write("other.con", ConfigFileOf(kOther));
  folder.Write("a.exp", OtherMusic());
  auto run = RunProgramRaw(folder, {"--import", "other.con", "a.exp", "b", "--auto-fill"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tunewerk: TUNEWERK.CON: File not found.\n");
}

}  // namespace
