// SPDX-License-Identifier: GPL-2.0-or-later
// The organ profile TUNEWERK.INI in the working folder: its problems in a red
// box at start-up of the screens and on standard error of the commands, the
// run going on with the defaults; --info TUNEWERK.INI; the export's pitches
// and channels from its [midi].
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_helpers.h"

using namespace testsupport;

namespace {

// Two problems: a channel out of range and an unknown key.
constexpr const char* kBadProfile =
    "[control 1]\nrole = register\nname = Trumpet\nprogram = 56\n[midi]\nchannel = 99\ncolour = "
    "red\n";

// A [voice] of `count` unknown keys, colour0 to colour(count - 1), from line 2.
std::string UnknownKeys(int count) {
  std::string text = "[voice]\n";
  for (int i = 0; i < count; ++i) text += "colour" + std::to_string(i) + " = red\n";
  return text;
}

TEST(OrganProfile, StartUpShowsEachProblemInARedBoxThenGoesOn) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.INI", kBadProfile);
  auto run = RunProgram(folder, {"key x", "key x", DumpLine(folder, "first"), "key x",
                                 DumpLine(folder, "second"), "key x"});
  EXPECT_EQ(run.exitCode, 3) << run.err;

  const Dump first = DumpAt(folder, "first");
  EXPECT_EQ(first.header, "mode 3 page 0 border 0");
  EXPECT_EQ(first.Text(2, 21, 58), "TUNEWERK.INI line 6: channel `99` is not 1 to 16 in [midi]");
  EXPECT_EQ(first.Attr(2, 21), 3);
  EXPECT_EQ(first.Text(2, 23, 50), "The default stands for it. Press a key to continue");
  EXPECT_EQ(first.Text(0, 20, 1), "╔");  // the box, in red
  EXPECT_EQ(first.Attr(0, 20), 4);
  EXPECT_EQ(first.Text(78, 24, 1), "╝");
  EXPECT_EQ(first.Attr(78, 24), 4);
  const Dump second = DumpAt(folder, "second");
  EXPECT_EQ(second.Text(2, 21, 51), "TUNEWERK.INI line 7: unknown key `colour` in [midi]");
  EXPECT_EQ(second.Text(2, 22, 10), std::string(10, ' '));

  // Then the main menu, as without the file.
  EXPECT_EQ(run.dump.header, "mode 12h border 0");
  EXPECT_EQ(run.dump.Text(20, 4, 32), "Configured for Demo 37-key organ");
}

TEST(OrganProfile, AProblemTooLongForOneRowTakesTwo) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.INI", "[control 2]\nmidi = organ pipe twelve\n");
  auto run = RunProgram(folder, {"key x", "key x"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  const std::string text =
      "TUNEWERK.INI line 2: midi `organ pipe twelve` is not `note N [channel C]` or `cc N "
      "[channel C] [on V] [off V]` in [control 2]";
  EXPECT_EQ(run.dump.Text(2, 21, 75), text.substr(0, 75));
  EXPECT_EQ(run.dump.Text(2, 22, static_cast<int>(text.size()) - 75), text.substr(75));
}

// A file of many problems (no profile at all) is not a box a line: five
// boxes, then one that counts the rest, then the run goes on.
TEST(OrganProfile, ManyProblemsTakeFiveBoxesAndACount) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.INI", UnknownKeys(40));
  std::vector<std::string> script = {"key x"};
  for (int i = 0; i < 6; ++i) script.push_back("key x");  // the start, then five boxes
  script.push_back(DumpLine(folder, "count"));
  script.push_back("key x");
  auto run = RunProgram(folder, script);
  EXPECT_EQ(run.exitCode, 3) << run.err;
  const Dump count = DumpAt(folder, "count");
  const std::string says =
      "TUNEWERK.INI: 35 more problems; tunewerk --info TUNEWERK.INI lists them all";
  EXPECT_EQ(count.Text(2, 21, static_cast<int>(says.size())), says);
  EXPECT_EQ(count.Text(2, 23, 52), "The defaults stand for them. Press a key to continue");
  EXPECT_EQ(run.dump.header, "mode 12h border 0");  // the main menu after one more key
}

// A clean profile changes nothing on the screens of start-up.
TEST(OrganProfile, ACleanProfileLeavesTheStartUpScreensAsTheyAre) {
  std::vector<Dump> dumps[2];
  for (int withProfile = 0; withProfile < 2; ++withProfile) {
    TempFolder folder;
    WithDemoOrgan(folder);
    if (withProfile) folder.Write("TUNEWERK.INI", DemoFile("TUNEWERK.INI"));
    auto run = RunProgram(folder, {DumpLine(folder, "info"), "key x", "key x"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    dumps[withProfile] = {DumpAt(folder, "info"), run.dump};
  }
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dumps[0][i].rows, dumps[1][i].rows) << i;
    EXPECT_EQ(dumps[0][i].attrs, dumps[1][i].attrs) << i;
    EXPECT_EQ(dumps[0][i].texts, dumps[1][i].texts) << i;
  }
}

TEST(OrganProfile, ACommandNamesEachProblemAndGoesOnWithTheDefaults) {
  TempFolder folder;
  WithDemoTune(folder);
  folder.Write("TUNEWERK.INI", kBadProfile);
  auto run = RunProgramRaw(folder, {"--export-midi", "ODETOJOY"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err,
            "tunewerk: TUNEWERK.INI line 6: channel `99` is not 1 to 16 in [midi]\n"
            "tunewerk: TUNEWERK.INI line 7: unknown key `colour` in [midi]\n");
  // The church organ's program on channel 1, the default; the tune's notes
  // all sound with the trumpet of control 1, on its channel.
  const std::string mid = folder.Read("ODETOJOY.mid");
  EXPECT_NE(mid.find(std::string("\x00\xC0\x13", 3)), std::string::npos);
  EXPECT_NE(mid.find(std::string("\x00\xC1\x38", 3)), std::string::npos);
  EXPECT_EQ(mid.find('\xC3'), std::string::npos);
  auto info = RunProgramRaw(folder, {"--info", "ODETOJOY.mid"});
  EXPECT_NE(info.out.find(" on channel 2\n"), std::string::npos) << info.out;
}

// The demo tune exported: its notes at the pitches the staff reads (down to
// C3; its controls are silent without a profile and send nothing), or where
// the profile's middle-c puts them, on the profile's channel.
TEST(OrganProfile, TheExportTakesTheProfilesMiddleCAndChannel) {
  TempFolder folder;
  WithDemoTune(folder);
  auto plain = RunProgramRaw(folder, {"--export-midi", "ODETOJOY", "PLAIN.mid"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  folder.Write("TUNEWERK.INI", "[midi]\nmiddle-c = 72\nchannel = 4\n");
  auto moved = RunProgramRaw(folder, {"--export-midi", "ODETOJOY", "MOVED.mid"});
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_EQ(moved.err, "");
  auto a = RunProgramRaw(folder, {"--info", "PLAIN.mid"});
  auto b = RunProgramRaw(folder, {"--info", "MOVED.mid"});
  EXPECT_NE(a.out.find("Notes: 94 from C3 (48) to G5 (79), on channel 1\n"), std::string::npos)
      << a.out;
  EXPECT_NE(b.out.find("Notes: 94 from C4 (60) to G6 (91), on channel 4\n"), std::string::npos)
      << b.out;
}

TEST(OrganProfile, InfoDescribesTheDemoProfile) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.INI", DemoFile("TUNEWERK.INI"));
  auto run = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out.substr(0, run.out.find('\n')),
      "TUNEWERK.INI: organ profile, " + std::to_string(DemoFile("TUNEWERK.INI").size()) + " bytes");
  EXPECT_NE(run.out.find("  Controls: 4 on this organ\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  Notes of the organ: MIDI note 84 (C6) down to MIDI note 48 (C3) "
                         "(key-frame positions 17 to 53)\n"),
            std::string::npos)
      << run.out;
}

TEST(OrganProfile, InfoNamesTheProblemsWithTheirLinesAndExitsOne) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.INI", kBadProfile);
  auto run = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "tunewerk: TUNEWERK.INI line 6: channel `99` is not 1 to 16 in [midi]\n"
            "tunewerk: TUNEWERK.INI line 7: unknown key `colour` in [midi]\n");
  EXPECT_NE(run.out.find("  Control 1: register, Trumpet, program 56; MIDI program 56 on "
                         "channel 2, the notes there while it is on\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  MIDI: notes on channel 1 with the voice's program 19; "),
            std::string::npos)
      << run.out;
}

// A value that would set the terminal's title and clear its screen: named
// in the problem with each byte as its PC character, by the commands and by
// --info, as the titles are shown.
TEST(OrganProfile, ControlBytesOfTheFileNeverReachTheTerminal) {
  TempFolder folder;
  WithDemoTune(folder);
  folder.Write("TUNEWERK.INI", "[voice]\nprogram = \033]0;pwned\007\033[2J\n");
  const std::string shown = "program `\u2190]0;pwned\u2022\u2190[2J` is not 0 to 127 in [voice]";
  auto run = RunProgramRaw(folder, {"--export-midi", "ODETOJOY"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "tunewerk: TUNEWERK.INI line 2: " + shown + "\n");
  auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_EQ(info.err, "tunewerk: TUNEWERK.INI line 2: " + shown + "\n");
  for (const std::string* text : {&run.out, &run.err, &info.out, &info.err})
    EXPECT_EQ(text->find('\033'), std::string::npos) << *text;
}

// A TUNEWERK.INI that is not taken at all: one line says why, on standard
// error of a command (which goes on with every default) and of --info
// TUNEWERK.INI (exit code 2, nothing described), and one red box of the
// screens, after which the main menu comes.
void ExpectRefusedInOneLine(const TempFolder& folder, const std::string& says) {
  auto run = RunProgramRaw(folder, {"--export-midi", "ODETOJOY"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "tunewerk: " + says + "\n");
  auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(info.exitCode, 2);
  EXPECT_EQ(info.err, "tunewerk: " + says + "\n");
  EXPECT_EQ(info.out, "");
  auto screens = RunProgram(folder, {"key x", "key x", DumpLine(folder, "box"), "key x"});
  EXPECT_EQ(screens.exitCode, 3) << screens.err;
  EXPECT_EQ(DumpAt(folder, "box").Text(2, 21, static_cast<int>(says.size())), says);
  EXPECT_EQ(screens.dump.header, "mode 12h border 0");
}

// After twenty problems a command counts the rest and points to --info,
// which still lists them all.
TEST(OrganProfile, ACommandNamesTwentyProblemsThenCountsTheRest) {
  TempFolder folder;
  WithDemoTune(folder);
  folder.Write("TUNEWERK.INI", UnknownKeys(30));
  auto run = RunProgramRaw(folder, {"--export-midi", "ODETOJOY"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected;
  for (int i = 0; i < 20; ++i)
    expected += "tunewerk: TUNEWERK.INI line " + std::to_string(i + 2) + ": unknown key `colour" +
                std::to_string(i) + "` in [voice]\n";
  expected +=
      "tunewerk: TUNEWERK.INI: 10 more problems; tunewerk --info TUNEWERK.INI lists them all\n";
  EXPECT_EQ(run.err, expected);
  auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_NE(info.err.find("tunewerk: TUNEWERK.INI line 31: unknown key `colour29`"),
            std::string::npos)
      << info.err;
}

// A file larger than 1 MiB is no profile: one line says so, and the run goes
// on with every default. A file of exactly 1 MiB is still read.
TEST(OrganProfile, AFileOverOneMebibyteIsRefusedInOneLine) {
  TempFolder folder;
  WithDemoTune(folder);
  std::string big = "[midi]\nchannel = 4\n";
  big += std::string(1024 * 1024 - big.size(), '\n');
  folder.Write("TUNEWERK.INI", big + "x\n");
  ExpectRefusedInOneLine(folder, "TUNEWERK.INI: not an organ profile: it is larger than 1 MiB");
  auto info = RunProgramRaw(folder, {"--info", "ODETOJOY.mid"});
  // Every default: the notes on channel 1, the controls silent.
  EXPECT_NE(info.out.find(" on channel 1\n"), std::string::npos) << info.out;

  folder.Write("TUNEWERK.INI", big);
  auto read = RunProgramRaw(folder, {"--export-midi", "ODETOJOY", "READ.mid"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.err, "");
  auto readInfo = RunProgramRaw(folder, {"--info", "READ.mid"});
  EXPECT_NE(readInfo.out.find(" on channel 4\n"), std::string::npos) << readInfo.out;
}

// A TUNEWERK.INI that is no file says what it is, in place of "File access
// denied".
struct NoFileCase {
  const char* what;
  void (*make)(const std::filesystem::path& at);
  const char* says;
};

void PrintTo(const NoFileCase& c, std::ostream* os) {
  *os << c.what;
}

class ProfileThatIsNoFile : public ::testing::TestWithParam<NoFileCase> {};

TEST_P(ProfileThatIsNoFile, SaysWhatItIs) {
  TempFolder folder;
  WithDemoTune(folder);
  GetParam().make(folder.work / "TUNEWERK.INI");
  ExpectRefusedInOneLine(folder,
                         std::string("TUNEWERK.INI: not an organ profile: ") + GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(OrganProfile, ProfileThatIsNoFile,
                         ::testing::Values(NoFileCase{"Folder",
                                                      [](const std::filesystem::path& at) {
                                                        std::filesystem::create_directory(at);
                                                      },
                                                      "it is a folder"},
                                           NoFileCase{"Fifo",
                                                      [](const std::filesystem::path& at) {
                                                        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
                                                      },
                                                      "it is not a regular file"},
                                           NoFileCase{"LinkToADevice",
                                                      [](const std::filesystem::path& at) {
                                                        std::filesystem::create_symlink("/dev/null",
                                                                                        at);
                                                      },
                                                      "it is not a regular file"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A profile whose lines end in a CR alone, as old Mac editors write them,
// is read line by line as any other.
TEST(OrganProfile, LinesEndedByACarriageReturnAloneAreLines) {
  TempFolder folder;
  WithDemoTune(folder);
  std::string demo = DemoFile("TUNEWERK.INI");
  std::string mac;
  for (char ch : demo) mac += ch == '\n' ? '\r' : ch;
  folder.Write("TUNEWERK.INI", mac);
  auto run = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  folder.Write("TUNEWERK.INI", demo);
  auto lineFeeds = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(run.out, lineFeeds.out);
  EXPECT_NE(run.out.find("  Control 1: register, Violin pipes, program 40; "), std::string::npos)
      << run.out;
}

// --info TUNEWERK.INI asks of the soundfont what the render asks: one that
// cannot be read or that the synthesizer cannot load is a problem on its
// line (exit code 1), as --render refuses it; and the library's own warnings
// of a file that is no soundfont never reach the terminal.
TEST(OrganProfile, InfoRefusesTheSoundfontThatRenderRefuses) {
  TempFolder folder;
  WithDemoTune(folder);
  folder.Write("BAD.sf2", std::string("RIFF\x10\0\0\0sfbkLIST\x04\0\0\0INFO", 24));
  const struct {
    const char* soundfont;
    const char* problem;
  } cases[] = {
      {"NONE.sf2", "is not a file that can be read"},
      {"BAD.sf2", "is not a soundfont that the synthesizer can load"},
  };
  for (const auto& c : cases) {
    folder.Write("TUNEWERK.INI",
                 std::string("; a voice\n[voice]\nsoundfont = ") + c.soundfont + "\n");
    auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
    EXPECT_EQ(info.exitCode, 1) << c.soundfont;
    EXPECT_EQ(info.err, std::string("tunewerk: TUNEWERK.INI line 3: soundfont `") + c.soundfont +
                            "` " + c.problem +
                            " in [voice]: --render refuses it, and the virtual organ plays "
                            "silently\n");
    auto render = RunProgramRaw(folder, {"--render", "ODETOJOY"});
    EXPECT_EQ(render.exitCode, 2) << c.soundfont;
    EXPECT_EQ(std::count(render.err.begin(), render.err.end(), '\n'), 1) << render.err;
    EXPECT_EQ(render.err.find("CRITICAL"), std::string::npos) << render.err;
    EXPECT_FALSE(folder.Exists("ODETOJOY.wav"));
  }
}

// A soundfont that loads, by a path or beside the profile, is no problem.
TEST(OrganProfile, InfoTakesASoundfontThatLoads) {
  const std::string system = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!std::filesystem::exists(system)) GTEST_SKIP() << system << " is not installed";
  TempFolder folder;
  WithDemoOrgan(folder);
  std::filesystem::copy_file(system, folder.work / "ORGAN.sf2");
  for (const std::string& soundfont : {system, std::string("ORGAN.sf2")}) {
    folder.Write("TUNEWERK.INI", "[voice]\nsoundfont = " + soundfont + "\n");
    auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "");
  }
}

// A control's name in UTF-8 is shown as written, by --info and in the red
// box of the screens; a character the PC character set has not is named.
TEST(OrganProfile, NamesInUtf8AreShownAsWritten) {
  TempFolder folder;
  WithDemoOrgan(folder);
  folder.Write("TUNEWERK.INI",
               "[control 1]\nrole = drum\nname = Große Trommel\n[control 2]\nname = Glocke €\n");
  auto info = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_NE(info.out.find("  Control 1: drum, Große Trommel, note 36, 100 ms; "), std::string::npos)
      << info.out;
  const std::string problem =
      "TUNEWERK.INI line 5: name holds U+20AC, which is not a letter or sign of the PC "
      "character set, in [control 2]";
  EXPECT_EQ(info.err, "tunewerk: " + problem + "\n");
  auto screens = RunProgram(folder, {"key x", "key x", DumpLine(folder, "box"), "key x"});
  EXPECT_EQ(screens.exitCode, 3) << screens.err;
  const Dump box = DumpAt(folder, "box");
  EXPECT_EQ(box.Text(2, 21, 75) + box.Text(2, 22, static_cast<int>(problem.size()) - 75), problem);
}

}  // namespace
