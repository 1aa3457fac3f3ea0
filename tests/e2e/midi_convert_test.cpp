// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI conversion end to end: main menu C from the note map to a music file
// byte for byte, the screens on the way, failures that leave the old file,
// and the --convert command giving the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "midi/midi_builder.h"

using namespace testsupport;

namespace {

// MIDI note 60 to organ note 1 and 64 to 3; the file's column bytes are 7
// until the note map is left.
std::string SmallSettings() {
  std::string s(249, '\0');
  s[0] = 7;
  s[1] = 56;
  s[1 + 68] = 1;  // entry 68, MIDI note 60
  s[1 + 64] = 3;  // entry 64, MIDI note 64
  return s;
}

// The demo organ with SmallSettings as leaving the note map files them: one
// column byte.
void WithFiledSettings(const TempFolder& folder) {
  WithDemoOrgan(folder);
  std::string settings = SmallSettings();
  settings[0] = 1;
  folder.Write("Midiconv.set", settings);
}

// Format 1 at 480 ticks a quarter, 3/4 and three flats in the first track;
// two note tracks sound together, one ended by a note-off, one by a note-on
// of velocity 0 in running status, with other events between.
std::string TwoTrackSong() {
  TrackBytes conductor, upper, lower;
  conductor.TimeSignature(0, 3, 2).KeySignature(0, 0xFD).Meta(0, 0x51, Bytes({7, 0xA1, 0x20}));
  conductor.End(960);
  upper.On(0, 60).Off(480, 60).End();
  lower.On(0, 64).Raw(30, Bytes({0xB1, 7, 90})).Raw(30, Bytes({0xF0, 2, 1, 0xF7}));
  lower.Raw(900, Bytes({0x90, 64, 0})).End();
  return MidiFileBytes(1, 480, {conductor, upper, lower});
}

// The music file of TwoTrackSong with Leader 5, one column byte: 5 blank
// columns, 16 with both notes, 16 with the lower alone, 11 to fill the bar.
std::string ExpectedMusicFile() {
  std::string file(385, '\0');
  file[0] = 7;
  file.replace(1, 7, "No Name");
  for (int i = 62; i < 382; ++i) file[i] = 7;
  file[382] = 1;  // three beats
  file[384] = 3;  // E flat
  file += std::string(5, '\0') + std::string(16, '\x05') + std::string(16, '\x04') +
          std::string(11, '\0');
  return file;
}

// The same music file with another Leader.
std::string ExpectedMusicFileWithLeader(int leader) {
  std::string file = ExpectedMusicFile();
  file.erase(385, 5);
  file.insert(385, std::string(static_cast<size_t>(leader), '\0'));
  // The fill columns make up a whole bar again.
  const size_t columns = file.size() - 385;
  file += std::string((48 - columns % 48) % 48, '\0');
  file.resize(385 + (columns + 47) / 48 * 48, '\0');
  return file;
}

// The start of a run: the information page, then C and the note map left as it is.
std::vector<std::string> ToNameField() {
  return {"key x", "key x", "key C", "key Enter"};
}

TEST(MidiConvert, MainMenuCWritesTheMusicFileAndListsItFirst) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  folder.Write("waltz.mid", TwoTrackSong());
  folder.Write("OLDTUNE.exp", "");
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(), {"type waltz", DumpLine(folder, "name.txt"), "key Enter", "key Enter",
                               "type 5", "key Enter", DumpLine(folder, "summary.txt"), "key x",
                               DumpLine(folder, "menu.txt")});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;

  const Dump name = DumpAt(folder, "name.txt");
  EXPECT_EQ(name.header, "mode 3 page 0 border 0");
  EXPECT_EQ(name.Text(13, 2, 34), "Type Midi file name (no extension)");
  EXPECT_EQ(name.Attr(13, 2), 2);
  EXPECT_EQ(name.Text(11, 1, 1), "╔");
  EXPECT_EQ(name.Text(60, 4, 1), "╝");
  EXPECT_EQ(name.Text(29, 3, 7), " waltz░");
  EXPECT_EQ(name.Text(47, 0, 25), "THIS LIST IS TO CORRELATE");  // the note map stays behind

  const Dump s = DumpAt(folder, "summary.txt");
  EXPECT_EQ(s.Text(11, 6, 39), "Amend Spreader if you wish. Then Enter.");
  EXPECT_EQ(s.Attr(11, 6), 3);
  EXPECT_EQ(s.Text(11, 8, 36), "Amend Leader if you wish. Then Enter");
  EXPECT_EQ(s.Text(30, 9, 3), "░░5");
  EXPECT_EQ(s.Text(23, 12, 22), "Midi File KeySig is Ef");
  EXPECT_EQ(s.Attr(23, 12), 2);
  EXPECT_EQ(s.Text(23, 13, 21), "Measure is      3 / 4");
  EXPECT_EQ(s.Text(23, 14, 22), "Converting please wait");
  EXPECT_EQ(s.Attr(23, 14), 12);
  EXPECT_EQ(s.Text(18, 16, 1), "╔");
  EXPECT_EQ(s.Text(23, 17, 19), "MidiTicksTotal 960 ");
  EXPECT_EQ(s.Attr(23, 17), 7);
  EXPECT_EQ(s.Text(23, 18, 22), "Tunewerk ColsTotal 32 ");
  EXPECT_EQ(s.Text(23, 19, 17), "Tunewerk Bars  1 ");
  EXPECT_EQ(s.Text(23, 20, 17), "Done, press a key");
  EXPECT_EQ(s.Attr(23, 20), 12);
  // The note map spans one byte, the demo organ's columns six.
  EXPECT_EQ(s.Text(20, 21, 30), "Column bytes 1 but organ has 6");
  EXPECT_EQ(s.Text(51, 22, 1), "╝");

  EXPECT_EQ(DumpAt(folder, "menu.txt").header, "mode 12h border 0");
  EXPECT_TRUE(folder.Read("waltz.exp") == ExpectedMusicFile());
  EXPECT_EQ(folder.Read("TEMPDIRE"), "WALTZ   .EXP\r\nOLDTUNE .EXP\r\n");
  EXPECT_FALSE(folder.Exists("TempFile.x"));
  // Leaving the note map worked out the column bytes and filed the settings.
  std::string settings = SmallSettings();
  settings[0] = 1;
  EXPECT_TRUE(folder.Read("Midiconv.set") == settings);
}

// Column bytes of two digits on both sides: the summary box widens to hold
// the line, its right border whole.
TEST(MidiConvert, AColumnBytesLineOfTwoDigitsStaysInsideTheSummaryBox) {
  TempFolder folder;
  std::string organ = DemoConfig();
  for (int i = 21; i <= 30; ++i) organ[i] = '\xFF';  // notes 0 to 79 and 4 controls: B 11
  folder.Write("TUNEWERK.CON", organ);
  std::string settings = SmallSettings();
  settings[1 + 1] = 2;  // entries 1 to 100 in use: 13 bytes a column
  settings[1 + 100] = 2;
  folder.Write("Midiconv.set", settings);
  folder.Write("waltz.mid", TwoTrackSong());
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(), {"type waltz", "key Enter", "key Enter", "key Enter",
                               DumpLine(folder, "summary.txt"), "key x"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump s = DumpAt(folder, "summary.txt");
  EXPECT_EQ(s.Text(20, 21, 32), "Column bytes 13 but organ has 11");
  EXPECT_EQ(s.Text(52, 21, 2), " ║");
  EXPECT_EQ(
      s.Text(18, 16, 36), "╔" + [] {
        std::string line;
        for (int i = 0; i < 34; ++i) line += "═";
        return line;
      }() + "╗");
  EXPECT_EQ(s.Text(53, 22, 1), "╝");
  EXPECT_EQ(s.Text(53, 17, 1), "║");
}

TEST(MidiConvert, ASecondConversionStartsFromTheValuesOfTheFirst) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  folder.Write("waltz.mid", TwoTrackSong());
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(),
                {"type waltz", "key Enter", "key Enter", "type 5", "key Enter", "key x", "key C",
                 "key Enter", DumpLine(folder, "again.txt"), "key Enter", "key Enter",
                 DumpLine(folder, "leader.txt"), "key Enter", "key x"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump d = DumpAt(folder, "again.txt");
  EXPECT_EQ(d.Text(29, 3, 7), " WALTZ░");  // upper-cased when it was listed
  const Dump leader = DumpAt(folder, "leader.txt");
  EXPECT_EQ(leader.Text(30, 7, 7), "48░░░░ ");
  EXPECT_EQ(leader.Text(30, 9, 3), "░░5");
  // The name now upper-case writes the file of the first conversion again.
  EXPECT_TRUE(folder.Read("waltz.exp") == ExpectedMusicFile());
  EXPECT_FALSE(folder.Exists("WALTZ.exp"));
  EXPECT_EQ(folder.Read("TEMPDIRE"), "WALTZ   .EXP\r\n");
}

TEST(MidiConvert, AMusicFileThatCannotBeWrittenIsReported) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  folder.Write("waltz.mid", TwoTrackSong());
  folder.Write("waltz.exp", "kept");
  std::filesystem::permissions(folder.work / "waltz.exp", std::filesystem::perms::owner_read);
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(), {"type waltz", "key Enter", "key Enter", "key Enter",
                               DumpLine(folder, "error.txt"), "key x"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "error.txt").Text(2, 23, 18), "File access denied");
  EXPECT_EQ(folder.Read("waltz.exp"), "kept");
}

TEST(MidiConvert, ConvertCommandGivesTheSameBytes) {
  TempFolder folder;
  WithFiledSettings(folder);
  folder.Write("waltz.mid", TwoTrackSong());
  folder.Write("TEMPDIRE", "OLDTUNE .EXP\r\nTUNE    .EXP\r\n");
  auto run = RunProgramRaw(folder, {"--convert", "waltz.mid", "tune", "--leader", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(folder.Read("tune.exp") == ExpectedMusicFile());
  EXPECT_EQ(folder.Read("TEMPDIRE"), "TUNE    .EXP\r\nOLDTUNE .EXP\r\n");
  EXPECT_EQ(run.out,
            "Converted waltz.mid into tune.exp\n"
            "Midi File KeySig is Ef\n"
            "Measure is      3 / 4\n"
            "Note events 4\n"
            "MidiTicksTotal 960\n"
            "Tunewerk ColsTotal 32\n"
            "Tunewerk Bars  1\n"
            "Notes outside the note map 0\n"
            "Drum notes onto organ notes 0\n"
            "Repeated notes merged 0\n"
            "Column bytes 1 but organ has 6\n");
  EXPECT_EQ(run.err, "");

  // Again, with the Spreader doubled: the same name heads the list once.
  run =
      RunProgramRaw(folder, {"--convert", "--spreader=96", "--leader=5", "waltz.mid", "tune.exp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("tune.exp").size(), 385u + 96);
  EXPECT_EQ(folder.Read("TEMPDIRE"), "TUNE    .EXP\r\nOLDTUNE .EXP\r\n");
}

TEST(MidiConvert, ConvertCommandTakesSeveralFiles) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  folder.Write("one.mid", TwoTrackSong());
  folder.Write("two.MID", TwoTrackSong());
  folder.Write("bad.mid", TwoTrackSong().substr(0, 40));
  std::filesystem::create_directories(folder.root / "songs");
  std::ofstream(folder.root / "songs" / "three.mid", std::ios::binary) << TwoTrackSong();
  folder.Write("TEMPDIRE", "");
  auto run = RunProgramRaw(folder, {"--convert", "one.mid", "bad.mid", "two.MID",
                                    (folder.root / "songs" / "three.mid").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(folder.Exists("one.exp"));
  EXPECT_TRUE(folder.Exists("two.exp"));
  EXPECT_TRUE(folder.Read("three.exp") == folder.Read("one.exp"));
  EXPECT_FALSE(folder.Exists("bad.exp"));
  EXPECT_EQ(folder.Read("TEMPDIRE"), "THREE   .EXP\r\nTWO     .EXP\r\nONE     .EXP\r\n");
  EXPECT_EQ(run.err, "tunewerk: bad.mid: failed to convert: chunk runs past file end at byte 14\n");
}

// Inputs without OUT: each keeps its own name where it can name a music file,
// and otherwise gets one made from it; a name that another input or a music
// file of the folder has takes ~2, ~3. Every name is printed beside its input,
// so that a folder of MIDI files (.mid, .midi, .kar) converts in one call.
TEST(MidiConvert, ConvertCommandNamesTheMusicFilesOfSeveralInputs) {
  TempFolder folder;
  WithFiledSettings(folder);
  folder.Write("TEMPDIRE", "");
  folder.Write("WALTZOFT.exp", "the old tune");
  std::filesystem::create_directories(folder.root / "songs");
  std::ofstream(folder.root / "songs" / "one.mid", std::ios::binary) << TwoTrackSong();
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"keep_on_rolling.mid", "KEEPONRO"},
      {"Keep-On-Rolling.midi", "KEEPON~2"},
      {"waltz_of_the_flowers.KAR", "WALTZO~2"},
      {"one.mid", "one"},
      {"../songs/one.mid", "one~2"},
      {"+++.mid", "TUNE"},
  };
  std::vector<std::string> args = {"--convert"};
  for (const auto& [input, name] : inputs) {
    if (input.find('/') == std::string::npos) folder.Write(input, TwoTrackSong());
    args.push_back(input);
  }
  auto run = RunProgramRaw(folder, args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string list;
  for (const auto& [input, name] : inputs) {
    EXPECT_NE(run.out.find("Converted " + input + " into " + name + ".exp\n"), std::string::npos)
        << input << "\n"
        << run.out;
    EXPECT_TRUE(folder.Read(name + ".exp") == ExpectedMusicFileWithLeader(0)) << name;
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    list.insert(0, upper + std::string(8 - upper.size(), ' ') + ".EXP\r\n");
  }
  EXPECT_EQ(folder.Read("WALTZOFT.exp"), "the old tune");
  EXPECT_EQ(folder.Read("TEMPDIRE"), list);
}

// One MIDI file by any of its extensions, with OUT or without.
TEST(MidiConvert, ConvertCommandTakesEachExtensionOfAMidiFile) {
  struct Case {
    std::vector<std::string> args;
    const char* music;
  };
  const std::vector<Case> cases = {
      {{"--convert", "song.midi"}, "song.exp"},
      {{"--convert", "song.midi", "out"}, "out.exp"},
      {{"--convert", "Song.KAR"}, "Song.exp"},
      {{"--convert", "singalong.kar", "tune.exp"}, "tune.exp"},
      {{"--convert", "keep_on_rolling.mid"}, "KEEPONRO.exp"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WithFiledSettings(folder);
    folder.Write(c.args[1], TwoTrackSong());
    auto run = RunProgramRaw(folder, c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args[1] << ": " << run.err;
    EXPECT_TRUE(folder.Read(c.music) == ExpectedMusicFileWithLeader(0)) << c.args[1];
    EXPECT_FALSE(folder.Exists("song.midi.exp"));
  }
}

// Where C and --convert differ: C fills the tune header held in memory, so
// that a tune opened before with E leaves its all-bars clock ticks, and, for
// a measure whose upper number is not 2, 3, 4 or 6, its bar divisions, in
// the music file; --convert starts every file from a fresh header.
TEST(MidiConvert, MainMenuCKeepsWhatTheTuneInMemoryHasAndConvertDoesNot) {
  TempFolder folder;
  WithFiledSettings(folder);
  std::string old(385, '\0');
  for (int i = 62; i < 382; ++i) old[i] = 7;
  old[382] = 2;  // two beats
  old[383] = 9;  // 9 given to all bars at once
  old += std::string(288, '\0');
  old[385] = 1;
  folder.Write("OLD.exp", old);
  TrackBytes track;
  track.TimeSignature(0, 5, 2).On(0, 60).On(480, 60, 0).End();
  folder.Write("five.mid", MidiFileBytes(0, 96, {track}));
  auto run = RunProgram(folder, {"key x", "key x", "key E", "key Enter", "key Esc", "key Enter",
                                 "key N", "key C", "key Enter", "type five", "key Enter",
                                 "key Enter", "key Enter", DumpLine(folder, "done.txt"), "key x"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  ASSERT_EQ(DumpAt(folder, "done.txt").Text(23, 20, 17), "Done, press a key");
  const std::string fromMenu = folder.Read("five.exp");
  ASSERT_EQ(fromMenu.size(), 385u + 96);  // a bar of music and a bar of fill
  EXPECT_EQ(fromMenu[382], 2);
  EXPECT_EQ(fromMenu[383], 9);
  auto command = RunProgramRaw(folder, {"--convert", "five.mid", "again"});
  ASSERT_EQ(command.exitCode, 0) << command.err;
  const std::string fromCommand = folder.Read("again.exp");
  EXPECT_EQ(fromCommand[382], 1);
  EXPECT_EQ(fromCommand[383], 0);
  // Nothing else differs.
  EXPECT_EQ(fromCommand.substr(0, 382), fromMenu.substr(0, 382));
  EXPECT_EQ(fromCommand.substr(384), fromMenu.substr(384));
}

// A music file that is there under another spelling is the one replaced,
// and the summary names it as the folder spells it.
TEST(MidiConvert, ConvertCommandNamesTheFileItWrites) {
  struct Case {
    std::vector<std::string> args;
    const char* there;  // a music file in the folder before, or empty
    const char* written;
  };
  const std::vector<Case> cases = {
      {{"--convert", "Tune.mid"}, "TUNE.EXP", "TUNE.EXP"},
      {{"--convert", "Tune.mid", "tune"}, "TUNE.EXP", "TUNE.EXP"},
      {{"--convert", "Tune.mid", "OTHER.exp"}, "other.EXP", "other.EXP"},
      {{"--convert", "Tune.mid"}, "", "Tune.exp"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WithFiledSettings(folder);
    folder.Write("Tune.mid", TwoTrackSong());
    if (*c.there) folder.Write(c.there, "the old tune");
    auto run = RunProgramRaw(folder, c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "Converted Tune.mid into " + std::string(c.written) + "\n");
    EXPECT_TRUE(folder.Read(c.written) == ExpectedMusicFileWithLeader(0)) << c.written;
    int musicFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.work))
      if (entry.path().extension() == ".exp" || entry.path().extension() == ".EXP") ++musicFiles;
    EXPECT_EQ(musicFiles, 1) << c.written;
  }
}

TEST(MidiConvert, ConvertCommandLinesThatCannotBeUsed) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--convert"}, 2, "tunewerk: no MIDI file or book given\n"},
      {{"--convert", "a.mid", "--spreader", "0"},
       2,
       "tunewerk: --spreader needs a number from 1 to 800\n"},
      {{"--convert", "a.mid", "--leader", "49"},
       2,
       "tunewerk: --leader needs a number from 0 to 48\n"},
      {{"--convert", "a.mid", "b.mid", "out"},
       2,
       "tunewerk: OUT can be given for one MIDI file or book only\n"},
      {{"--convert", "a.mid", "--tempo", "3"}, 2, "tunewerk: unknown option --tempo\n"},
      {{"--convert", "missing.mid"}, 1, "tunewerk: missing.mid: File not found.\n"},
      {{"--convert", "a.mid", "../a"},
       2,
       "tunewerk: ../a.exp is not a file name in the working folder (8 characters, dot, 3)\n"},
      {{"--convert", "a.mid", "keep_on_rolling"},
       2,
       "tunewerk: keep_on_rolling.exp is not a file name in the working folder"},
      {{"--convert", "a.mid", "a.asc"},
       2,
       "tunewerk: a.asc: --convert writes a music file, whose name ends in .exp\n"},
      {{"--convert", "a.mid", "b.txt", "c.mid"}, 2, "tunewerk: b.txt is not a MIDI file"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WithDemoOrgan(folder);
    folder.Write("a.mid", TwoTrackSong());
    auto run = RunProgramRaw(folder, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back();
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.args.back();
    EXPECT_FALSE(folder.Exists("a.exp"));
  }
}

TEST(MidiConvert, ConvertCommandNeedsTheOrgan) {
  TempFolder folder;
  folder.Write("a.mid", TwoTrackSong());
  auto run = RunProgramRaw(folder, {"--convert", "a.mid"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tunewerk: TUNEWERK.CON: File not found.\n");
}

TEST(MidiConvert, ABadFileIsReportedAndTheOldMusicFileStays) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  std::string song = TwoTrackSong();
  song[12] = '\xE7';  // a time-code division
  folder.Write("waltz.mid", song);
  folder.Write("waltz.exp", "the old tune");
  folder.Write("TEMPDIRE", "WALTZ   .EXP\r\n");
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(),
                {"type waltz", "key Enter", "key Enter", "key Enter",
                 DumpLine(folder, "failed.txt"), "key x", DumpLine(folder, "menu.txt")});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump d = DumpAt(folder, "failed.txt");
  EXPECT_EQ(d.Text(10, 16, 1), "╔");
  EXPECT_EQ(d.Text(59, 19, 1), "╝");
  EXPECT_EQ(d.Text(13, 17, 37), "Failed to convert: time-code division");
  EXPECT_EQ(d.Attr(13, 17), 12);
  EXPECT_EQ(d.Text(13, 18, 35), "at byte 12 of the file. Press a key");
  EXPECT_EQ(DumpAt(folder, "menu.txt").header, "mode 12h border 0");
  EXPECT_EQ(folder.Read("waltz.exp"), "the old tune");
  EXPECT_EQ(folder.Read("TEMPDIRE"), "WALTZ   .EXP\r\n");
}

TEST(MidiConvert, NothingConvertedLeavesNoFileAndNoLine) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("waltz.mid", TwoTrackSong());  // no settings file: an empty map
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(), {"type waltz", "key Enter", "key Enter", "key Enter",
                               DumpLine(folder, "failed.txt"), "key x"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump d = DumpAt(folder, "failed.txt");
  EXPECT_EQ(d.Text(13, 17, 30), "Failed to convert. Press a key");
  EXPECT_EQ(d.Text(59, 18, 1), "╝");
  EXPECT_EQ(d.Text(23, 12, 22), "Midi File KeySig is Ef");
  EXPECT_FALSE(folder.Exists("waltz.exp"));
  EXPECT_FALSE(folder.Exists("Midiconv.set"));  // an empty map is not filed
  EXPECT_EQ(folder.Read("TEMPDIRE"), "");
}

TEST(MidiConvert, NamesThatCannotBeAMusicFile) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  folder.Write("waltz.mid", TwoTrackSong());
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(), {"type waltzwaltz", "key Enter", DumpLine(folder, "hint.txt"),
                               "key x", "type ../x", "key Enter", "key x", "type waltz",
                               "key Enter", "key Enter", "key Enter", "key x"});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const Dump d = DumpAt(folder, "hint.txt");
  EXPECT_EQ(d.Text(2, 23, 73),
            "A name is 1 to 8 letters or digits, no extension. Press a key to continue");
  EXPECT_EQ(d.Attr(0, 22), 4);
  EXPECT_TRUE(folder.Exists("waltz.exp"));
  EXPECT_FALSE(folder.Exists("waltzwaltz.exp"));
}

TEST(MidiConvert, AnEmptyNameFailsToOpenAndMakesNothing) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("Midiconv.set", SmallSettings());
  std::vector<std::string> script = ToNameField();
  script.insert(script.end(), {"key Esc", "key Enter", "key Enter", DumpLine(folder, "error.txt"),
                               "key x", DumpLine(folder, "menu.txt")});
  auto run = RunProgram(folder, script);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpAt(folder, "error.txt").Text(2, 23, 15), "File not found.");
  EXPECT_EQ(DumpAt(folder, "menu.txt").header, "mode 12h border 0");
  EXPECT_FALSE(folder.Exists(".exp"));
}

}  // namespace
