// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --gcode on a small organ: the program file byte for byte, what the
// run says, a laser's program read back, and everything that must never
// reach a machine refused before a byte is written, with exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_helpers.h"
#include "machine_e2e_helpers.h"
#include "machine/gcode_reader.h"

using namespace testsupport;

namespace {

// One bar; cells (column 0 to 47, track 1 to 5) with a hole.
std::string Tune(const std::vector<std::pair<int, int>>& holes) {
  std::string f(385, '\0');
  const std::string title = "Check me!";
  f[0] = static_cast<char>(title.size());
  f.replace(1, title.size(), title);
  for (int i = 0; i < 320; ++i) f[62 + i] = 7;
  f[382] = 1;
  std::string bars(48, '\0');
  for (auto [column, track] : holes) bars[column] |= static_cast<char>(1 << (track - 1));
  return f + bars;
}

// A hole of one column on track 3, a slot of five on track 1.
const std::vector<std::pair<int, int>> kHoles = {{10, 3}, {20, 1}, {21, 1}, {22, 1}, {23, 1},
                                                 {24, 1}};

void WithTune(const TempFolder& folder, const std::string& machine) {
  folder.Write("TUNEWERK.CON", SmallOrgan());
  folder.Write("TUNEWERK.INI", kBook + machine);
  folder.Write("TUNE.exp", Tune(kHoles));
}

TEST(GcodeCommand, APunchsProgramByteForByte) {
  TempFolder folder;
  WithTune(folder, "[machine]\nkind = punch\nhome = $H\n");
  const auto run = RunProgramRaw(folder, {"--gcode", "TUNE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string program =
      "; TUNEWERK book punch: Check me_, bars 1 to 1\n"
      "G21 G90\n"
      "$H\n"
      "; hole 1: bar 1 col 11 track 3 D#7\n"
      "G0 X10.5 Y15\n"
      "M100\n"
      "; hole 2: bar 1 col 21 track 1 F7\n"
      "G0 X21.5 Y5\n"
      "M100\n"
      "G0 X23.5 Y5\n"
      "M100\n"
      "; end: 2 holes, 3 punches\n";
  EXPECT_EQ(folder.Read("TUNE.gcode"), program);
  EXPECT_EQ(run.out, "TUNE.gcode: bars 1 to 1, 2 holes, 3 punches, 35.176 mm of moves at the "
                     "machine's own rate, 12 lines, " +
                         std::to_string(program.size()) + " bytes\n");

  // With a feed, the time the moves take; OUT without its ending gets it.
  WithTune(folder, "[machine]\nkind = punch\nfeed = 60\ndwell = 500\n");
  const auto timed = RunProgramRaw(folder, {"--gcode", "TUNE", "PUNCHED", "--bars=1:1"});
  ASSERT_EQ(timed.exitCode, 0) << timed.err;
  EXPECT_NE(timed.out.find(", 35.176 mm of moves, about 37 s at 60 mm/min besides the punch "
                           "strokes, "),
            std::string::npos)
      << timed.out;
  EXPECT_NE(folder.Read("PUNCHED.gcode").find("G1 X10.5 Y15 F60\nG4 P0.5\nM100\n"),
            std::string::npos);
}

TEST(GcodeCommand, ALasersProgramCutsEveryHoleThenTheBook) {
  TempFolder folder;
  WithTune(folder,
           "[machine]\nkind = laser\npower = 200\nfeed = 600\nkerf = 0.2\norigin = -30 0\n");
  const auto run = RunProgramRaw(folder, {"--gcode", "TUNE", "CUT.gcode"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("CUT.gcode: bars 1 to 1, 2 holes, 3 paths with the outline, "),
            std::string::npos)
      << run.out;
  const gcodetest::Reading r = gcodetest::ReadProgram(folder.Read("CUT.gcode"));
  for (const std::string& error : r.Errors) ADD_FAILURE() << error;
  ASSERT_EQ(r.Paths.size(), 3u);
  EXPECT_EQ(r.Paths[0].Hole, 1);
  EXPECT_EQ(r.Paths[1].Hole, 2);
  EXPECT_TRUE(r.Paths[2].Outline);
  // The hole of track 3, 1 mm by 3.333 mm at 10 mm along: cut 0.1 mm inside.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& p : r.Paths[0].Points)
    x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
  EXPECT_NEAR(x0, 40.1, 1e-3);
  EXPECT_NEAR(x1, 40.9, 1e-3);
  EXPECT_NEAR(y0, 15 - 5.0 / 3 + 0.1, 1e-3);
  EXPECT_NEAR(y1, 15 + 5.0 / 3 - 0.1, 1e-3);
  EXPECT_FALSE(r.BeamOnAtEnd);
}

struct Refusal {
  const char* name;
  std::string machine;  // the [machine] section
  std::vector<std::string> args;
  std::string message;  // in standard error
};

void PrintTo(const Refusal& k, std::ostream* os) {
  *os << k.name;
}

class GcodeRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(GcodeRefusal, WritesNothingAndEndsWithTwo) {
  const Refusal& k = GetParam();
  TempFolder folder;
  WithTune(folder, k.machine);
  std::vector<std::string> args = {"--gcode", "TUNE"};
  args.insert(args.end(), k.args.begin(), k.args.end());
  const std::string before = folder.Read("TUNE.exp");
  const auto run = RunProgramRaw(folder, args);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(k.message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder.Read("TUNE.exp"), before);
  for (const auto& entry : std::filesystem::directory_iterator(folder.work))
    EXPECT_NE(entry.path().extension(), ".gcode") << entry.path();
}


INSTANTIATE_TEST_SUITE_P(
    Unsafe, GcodeRefusal,
    ::testing::Values(
        Refusal{"NoMachine", "", {}, "TUNEWERK.INI names no machine: give [machine] with kind"},
        Refusal{"AFigureThatFellBackToItsDefault",
                kPunch + "max-x = 4O0\n",
                {},
                "the [machine] section of TUNEWERK.INI has 1 problem (named above): nothing "
                "written until it is mended"},
        Refusal{"PowerAboveMaxPower", kLaser + "max-power = 255\n", {},
                "tunewerk: the machine: power 300 is above the machine's max-power 255 ($30)\n"
                "tunewerk: no program that the machine could run safely: nothing written\n"},
        Refusal{"ALaserWithoutPower", "[machine]\nkind = laser\nfeed = 100\n", {},
                "tunewerk: the machine: a laser needs its power: give power = S in [machine]\n"},
        Refusal{"PastTheTravel", kPunch + "max-x = 20\n", {},
                "tunewerk: the program moves to X 23.5 mm (hole 2: bar 1 col 21 track 1 F7), "
                "outside the machine's travel of 0 to 20 mm (max-x)\n"
                "tunewerk: the machine cannot reach the whole book: nothing written\n"},
        Refusal{"BelowTheTravel", kPunch + "origin = 0 10\nmax-y = 100\n", {},
                "the program moves to Y -5 mm (hole 2: bar 1 col 21 track 1 F7)"},
        Refusal{"AKerfThatLeavesNoHole", kLaser + "kerf = 1\n", {},
                "hole 1: bar 1 col 11 track 3 D#7 is 1 by 3.333 mm: the kerf of 1 mm leaves no "
                "hole to cut: nothing written"},
        Refusal{"AFileOfAnotherKind", kPunch, {"TUNE.exp"},
                "TUNE.exp: --gcode writes a G-code program, whose name ends in .gcode"},
        Refusal{"AnOptionItDoesNotKnow", kPunch, {"--svg", "A.svg"},
                "--gcode does not know the option --svg\nusage: tunewerk --gcode TUNE"},
        Refusal{"BarsPastTheTune", kPunch, {"--bars", "2:1"},
                "the first bar 2 is past the last bar 1 of TUNE.exp"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Holes that touch across the book are refused as --check names them.
TEST(GcodeCommand, ABookWhoseHolesTouchIsRefused) {
  TempFolder folder;
  WithTune(folder, kPunch);
  folder.Write("TUNEWERK.INI", kBook + "hole-width = 6\n" + kPunch);
  const auto run = RunProgramRaw(folder, {"--gcode", "TUNE"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "tunewerk: the book: the holes of tracks 1 and 2 touch: the hole width 6 mm is more "
            "than their distance of 5 mm\n"
            "tunewerk: no program that the machine could run safely: nothing written\n");
  EXPECT_FALSE(folder.Exists("TUNE.gcode"));
}

// The program is never read back: it may go to any path, and a name without
// an ending gets .gcode.
TEST(GcodeCommand, TheProgramGoesToAnyPath) {
  TempFolder folder;
  WithTune(folder, kPunch);
  std::filesystem::create_directory(folder.work / "cuts");
  const auto run = RunProgramRaw(folder, {"--gcode", "TUNE", "cuts/a_long_program_name"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(folder.Exists("cuts/a_long_program_name.gcode"));
  EXPECT_FALSE(folder.Exists("TUNE.gcode"));
}

TEST(GcodeCommand, AProgramThatCannotBeWrittenEndsWithOne) {
  TempFolder folder;
  WithTune(folder, kPunch);
  std::filesystem::create_directory(folder.work / "OUT.gcode");
  const auto run = RunProgramRaw(folder, {"--gcode", "TUNE", "OUT.gcode"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tunewerk: OUT.gcode: File access denied\n");
}

TEST(GcodeCommand, InfoShowsTheMachineInForce) {
  TempFolder folder;
  WithTune(folder, kLaser + "power = 2000\n");
  auto run = RunProgramRaw(folder, {"--info", "TUNEWERK.INI"});
  EXPECT_NE(run.out.find("Machine: the figures in force, each with where it comes from\n"
                         "    kind = laser  (TUNEWERK.INI line 7)\n"
                         "    power = 300  (TUNEWERK.INI line 8)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("    axes = X Y: X along the book, Y across it  (default)\n"),
            std::string::npos);
  EXPECT_NE(run.err.find("TUNEWERK.INI line 10: `power` is given twice in [machine]: this line "
                         "is ignored"),
            std::string::npos)
      << run.err;
  run = RunProgramRaw(folder, {"--help"});
  EXPECT_NE(run.out.find("  --gcode TUNE [OUT.gcode] [--bars FIRST:COUNT]\n"), std::string::npos);
}

}  // namespace
