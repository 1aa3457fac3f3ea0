// SPDX-License-Identifier: GPL-2.0-or-later
// tunewerk --machine against a GRBL stand-in on a pseudo-terminal: the lines
// it streams are the very file --gcode writes, a pause at a fold goes on with
// Enter, a stop at an error, an alarm or a vanished
// device names the hole that --from resumes at and the resumed run makes
// every hole once; a signal reaches the machine as a feed hold; a device
// that is not a terminal or is in use gets not one byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_helpers.h"
#include "machine_e2e_helpers.h"
#include "support/grbl_stand_in.h"
#include "support/test_names.h"
#include "support/typed_ahead.h"

using namespace testsupport;

namespace {


// Two bars of the small organ: holes of 3 columns on tracks 1 to 5 every 8
// columns, and a slot held across the bar line.
std::string Tune() {
  std::string f(385, '\0');
  f[0] = 4;
  f.replace(1, 4, "Feed");
  for (int i = 0; i < 320; ++i) f[62 + i] = 7;
  f[382] = 1;
  std::string bars(96, '\0');
  for (int c = 0; c < 96; c += 8)
    for (int k = 0; k < 3; ++k) bars[c + k] |= static_cast<char>(1 << (c / 8 % 5));
  for (int c = 44; c < 52; ++c) bars[c] |= 1 << 4;
  return f + bars;
}

void WithTune(const TempFolder& folder, const std::string& machine = kPunch) {
  folder.Write("TUNEWERK.CON", SmallOrgan());
  folder.Write("TUNEWERK.INI", kBook + machine);
  folder.Write("TUNE.exp", Tune());
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The program as --gcode writes it.
std::vector<std::string> Program(const TempFolder& folder) {
  auto run = RunProgramRaw(folder, {"--gcode", "TUNE", "WRITTEN.gcode"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return LinesOf(folder.Read("WRITTEN.gcode"));
}

// The holes of a program: the comment that opens each.
std::vector<std::string> Holes(const std::vector<std::string>& program) {
  std::vector<std::string> holes;
  for (const std::string& line : program)
    if (line.rfind("; hole ", 0) == 0) holes.push_back(line.substr(2));
  return holes;
}

std::vector<std::string> Strokes(const std::vector<std::string>& program) {
  std::vector<std::string> at;
  std::string last;
  for (const std::string& line : program) {
    if (line.rfind("G0 ", 0) == 0) last = line;
    if (line == "M100") at.push_back(last);
  }
  return at;
}

int ResumeHole(const std::string& err) {
  const size_t at = err.find("resume with --from ");
  return at == std::string::npos ? 0 : std::atoi(err.c_str() + at + 19);
}

struct StreamCase {
  const char* name;
  std::string machine;  // the [machine] section
  const char* made;     // what the run says after "N holes made (holes 1 to N)"
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class MachineStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MachineStream, TheStreamedLinesAreTheGcodeFileAndEveryHoleIsMadeOnce) {
  const StreamCase& c = GetParam();
  TempFolder folder;
  WithTune(folder, c.machine);
  const std::vector<std::string> program = Program(folder);
  ASSERT_GT(program.size(), 20u);
  GrblStandIn grbl({.lineMs = 1});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  auto run = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  grbl.Settle();
  EXPECT_EQ(grbl.Lines(), program);
  EXPECT_EQ(grbl.RealTime(), "\x18");  // woken by a soft reset, never held
  EXPECT_EQ(grbl.Punched(), Strokes(program));
  EXPECT_FALSE(grbl.Overrun()) << grbl.MostHeld();
  const std::string holes = std::to_string(Holes(program).size());
  EXPECT_EQ(run.out, grbl.Name() + ": " + holes + " holes made (holes 1 to " + holes + ")" +
                         c.made + "\n");
  EXPECT_EQ(run.err, "hole " + holes + " of " + holes + ", 0:00 left\n");
}

INSTANTIATE_TEST_SUITE_P(
    Machines, MachineStream,
    ::testing::Values(StreamCase{"punch", kPunch, ""},
                      StreamCase{"punch_homed_buffer_flow", kPunch + "home = $H\nflow = buffer\n", ""},
                      StreamCase{"laser", kLaser, " and the book's outline"},
                      StreamCase{"laser_buffer_flow", kLaser + "flow = buffer\n",
                                 " and the book's outline"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page-fed punch stops at each fold (M0) until Enter, then goes on.
TEST(MachineFeed, APauseAtEachFoldWaitsForEnter) {
  TempFolder folder;
  WithTune(folder, "page-length = 50\n" + kPunch + "pause-at-fold = yes\n");
  const std::vector<std::string> program = Program(folder);
  const auto pauses = std::count(program.begin(), program.end(), "M0");
  ASSERT_EQ(pauses, 2);  // 30 mm of lead and 96 columns: three pages
  GrblStandIn grbl({.lineMs = 1});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  RunResult run;
  {
    // Enter typed ahead for both folds: each is read only when the machine waits.
    TypedAhead enter("\n\n");
    ASSERT_TRUE(enter.Ready());
    run = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE"});
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  grbl.Settle();
  EXPECT_EQ(grbl.Lines(), program);
  EXPECT_EQ(grbl.RealTime(), "\x18~~");
  const auto first = std::find(program.begin(), program.end(), "M0") - program.begin() + 1;
  EXPECT_NE(run.err.find("the machine waits at line " + std::to_string(first) +
                         " (M0): press Enter to go on\n"),
            std::string::npos)
      << run.err;
}

struct StopCase {
  const char* name;
  GrblStandIn::Setup setup;
  const char* said;  // what the stop says, before " at line"
};

class MachineStop : public ::testing::TestWithParam<StopCase> {};

// Two set-up lines (the title, G21 G90), then three a hole: line 10 is the
// move of hole 3, line 14 the stroke of hole 4, line 12 the comment of hole 4.
const StopCase kStops[] = {
    {"alarm_at_a_move", {.alarmAt = 10, .alarmCode = 1}, "ALARM:1 (hard limit triggered)"},
    {"alarm_at_a_stroke", {.alarmAt = 14, .alarmCode = 9},
     "ALARM:9 (homing fail: no limit switch found)"},
    {"error_at_a_move", {.errorAt = 10, .errorCode = 33}, "error:33 (a move it cannot make)"},
    {"error_at_a_comment", {.errorAt = 12, .errorCode = 20},
     "error:20 (a command it does not know)"},
    {"vanished_at_a_stroke", {.vanishAt = 14}, "the device was lost"},
};

TEST_P(MachineStop, NamesTheHoleAndFromThatHoleFinishesTheBook) {
  const StopCase& c = GetParam();
  TempFolder folder;
  WithTune(folder);
  const std::vector<std::string> program = Program(folder);
  const std::vector<std::string> all = Strokes(program);
  std::vector<std::string> made;
  int resume = 0;
  {
    GrblStandIn grbl(c.setup);
    ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
    auto run = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const int k = std::max({c.setup.alarmAt, c.setup.errorAt, c.setup.vanishAt});
    const int hole = (k - 3) / 3 + 1;
    const std::string prefix = "tunewerk: --machine " + grbl.Name() + ": ";
    EXPECT_NE(run.err.find(prefix + c.said + " at line " + std::to_string(k) + " (" +
                           program[k - 1] + "), " + Holes(program)[hole - 1] + "\n"),
              std::string::npos)
        << run.err;
    resume = ResumeHole(run.err);
    EXPECT_EQ(resume, hole) << run.err;
    EXPECT_NE(run.err.find(prefix + std::to_string(hole - 1) + " of " +
                           std::to_string(Holes(program).size()) + " holes made; resume with --from " +
                           std::to_string(hole) + "\n"),
              std::string::npos)
        << run.err;
    grbl.Settle();
    made = grbl.Punched();
    // Stopped at once: held, and reset so that nothing it holds runs on.
    if (!c.setup.vanishAt) {
      EXPECT_EQ(grbl.RealTime(), "\x18!\x18") << run.err;
    }
  }
  GrblStandIn grbl;
  auto run = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--from",
                                    std::to_string(resume)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The set-up again, then the program from the first line of that hole.
  std::vector<std::string> expected(program.begin(), program.begin() + 2);
  expected.insert(expected.end(), program.begin() + 2 + 3 * (resume - 1), program.end());
  EXPECT_EQ(grbl.Lines(), expected);
  EXPECT_EQ(program[2 + 3 * (resume - 1)], "; " + Holes(program)[resume - 1]);
  for (const std::string& at : grbl.Punched()) made.push_back(at);
  EXPECT_EQ(made, all);  // every hole once, in the order of the book
}

INSTANTIATE_TEST_SUITE_P(Cases, MachineStop, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachineFeed, FromAfterAnAlarmTheLockedMachineSaysHowToUnlockIt) {
  TempFolder folder;
  WithTune(folder);
  GrblStandIn grbl({.alarmAt = 6, .alarmCode = 1});
  auto first = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE"});
  EXPECT_EQ(first.exitCode, 1) << first.err;
  auto again = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--from", "2"});
  EXPECT_EQ(again.exitCode, 1) << again.err;
  EXPECT_NE(again.err.find("error:9 (locked out in an alarm: home the machine or unlock it ($X)) "
                           "at line 2 (G21 G90)"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(ResumeHole(again.err), 2) << again.err;
}

struct SignalCase {
  const char* name;
  int number;
  const char* said;
  bool laser = false;
};

class MachineSignal : public ::testing::TestWithParam<SignalCase> {};

const SignalCase kSignals[] = {
    {"ctrl_c", SIGINT, "stopped by Ctrl+C"},
    {"sigterm", SIGTERM, "stopped by SIGTERM"},
    {"sighup", SIGHUP, "stopped by SIGHUP"},
    {"ctrl_c_laser", SIGINT, "stopped by Ctrl+C", true},
};

TEST_P(MachineSignal, ReachesTheMachineAsAFeedHoldAndNamesTheHoleToResumeAt) {
  const SignalCase& c = GetParam();
  TempFolder folder;
  WithTune(folder, c.laser ? kLaser : kPunch);
  GrblStandIn grbl({.lineMs = 30});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  const Spawned child = SpawnProgram(folder, {"--machine", grbl.Name(), "TUNE"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (grbl.Lines().size() < 12 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(grbl.Lines().size(), 12u);
  kill(child.pid, c.number);
  EXPECT_EQ(WaitProgram(child), 128 + c.number);
  const std::string err = TempFolder::ReadPath(child.errPath);
  EXPECT_NE(err.find(std::string(c.said) + " at line "), std::string::npos) << err;
  grbl.Settle();
  const std::vector<std::string> log = grbl.Log();
  const auto hold = std::find(log.begin(), log.end(), "<!>");
  ASSERT_NE(hold, log.end()) << err;
  EXPECT_EQ(log.back(), "<18>");  // reset once the hold stood still
  const int resume = ResumeHole(err);
  if (!c.laser) {
    // Not a stroke after the hold.
    EXPECT_EQ(std::count(hold, log.end(), "M100"), 0);
    EXPECT_EQ(static_cast<size_t>(resume), grbl.Punched().size() + 1) << err;
    return;
  }
  // The beam off at once after the hold, and nothing else but the reset.
  ASSERT_EQ(log.end() - hold, 3) << err;
  EXPECT_EQ(*(hold + 1), "M5");
  // No hole counted made whose beam-off had not reached the machine (the
  // set-up's M5 is the first).
  EXPECT_GE(resume, 1) << err;
  EXPECT_LE(resume - 1, std::count(log.begin(), hold, "M5") - 1) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, MachineSignal, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachineFeed, ASecondRunOnTheSameMachineIsRefusedBeforeItsFirstByte) {
  TempFolder folder;
  WithTune(folder);
  GrblStandIn grbl({.lineMs = 30});
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  const Spawned first = SpawnProgram(folder, {"--machine", grbl.Name(), "TUNE"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (grbl.Lines().size() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto second = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--from", "4"});
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_EQ(second.err,
            "tunewerk: --machine " + grbl.Name() + ": in use by another run or program: nothing sent\n");
  kill(first.pid, SIGTERM);
  EXPECT_EQ(WaitProgram(first), 128 + SIGTERM);
  grbl.Settle();
  // The first run's lines and nothing of the second: one soft reset only.
  const std::string realTime = grbl.RealTime();
  EXPECT_EQ(std::count(realTime.begin(), realTime.end(), '\x18'), 2);  // its wake and its stop
  const std::vector<std::string> lines = grbl.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "G21 G90"), 1);
}

TEST(MachineFeed, ADeviceThatIsNotATerminalIsRefusedAndLeftUntouched) {
  TempFolder folder;
  WithTune(folder);
  folder.Write("machine.txt", "not a machine\n");
  const struct {
    std::string device, said;
  } cases[] = {
      {"machine.txt", "not a terminal"},
      {"/dev/null", "not a terminal"},
      {"/dev/ttyNONE", "No such file or directory"},
  };
  for (const auto& c : cases) {
    auto run = RunProgramRaw(folder, {"--machine", c.device, "TUNE"});
    EXPECT_EQ(run.exitCode, 2) << c.device;
    EXPECT_EQ(run.err.rfind("tunewerk: --machine " + c.device + ": " + c.said, 0), 0) << run.err;
    EXPECT_NE(run.err.find(": nothing sent\n"), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder.Read("machine.txt"), "not a machine\n");
}

TEST(MachineFeed, DryRunTalksToNothingAndFromLeavesOutTheHolesBefore) {
  TempFolder folder;
  WithTune(folder);
  GrblStandIn grbl;
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  auto all = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--dry-run"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  const std::vector<std::string> program = LinesOf(all.out);
  EXPECT_EQ(program, Program(folder));
  ASSERT_GE(program.size(), 11u);
  EXPECT_EQ(program[2].rfind("; hole 1: bar 1 col 1 track 1", 0), 0u) << program[2];
  auto from = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--dry-run", "--from=3"});
  EXPECT_EQ(from.exitCode, 0) << from.err;
  std::vector<std::string> expected = {program[0], program[1]};
  expected.insert(expected.end(), program.begin() + 8, program.end());
  EXPECT_EQ(LinesOf(from.out), expected);
  const std::string holes = std::to_string(Holes(program).size());
  EXPECT_EQ(from.err, "--dry-run: " + std::to_string(expected.size()) + " lines from hole 3 of " +
                          holes + " would go to " + grbl.Name() +
                          " at 115200 baud (one line for each ok)\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(grbl.Log().empty());
  auto past = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--from", "999"});
  EXPECT_EQ(past.exitCode, 2);
  EXPECT_EQ(past.err, "tunewerk: --from 999 is past the last hole " + holes +
                          " of the program: nothing sent\n");
  EXPECT_TRUE(grbl.Log().empty());
  // The baud and the flow are the profile's.
  WithTune(folder, kPunch + "baud = 57600\nflow = buffer\n");
  auto set = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE", "--dry-run"});
  EXPECT_NE(set.err.find(" at 57600 baud (flow = buffer)\n"), std::string::npos) << set.err;
}

struct Refusal {
  const char* name;
  std::string profile;  // after the [book] figures
  std::string said;     // in standard error
};

void PrintTo(const Refusal& k, std::ostream* os) { *os << k.name; }

class MachineRefusal : public ::testing::TestWithParam<Refusal> {};

// What --gcode would not write is not sent either: not one byte.
TEST_P(MachineRefusal, SendsNotOneByteAndEndsWithTwo) {
  const Refusal& k = GetParam();
  TempFolder folder;
  WithTune(folder, k.profile);
  GrblStandIn grbl;
  ASSERT_TRUE(grbl.Ready()) << "no pseudo-terminal";
  auto run = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(k.said), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(grbl.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Unsafe, MachineRefusal,
    ::testing::Values(
        Refusal{"NoMachine", "", "TUNEWERK.INI names no machine"},
        Refusal{"AProblemInMachine", kPunch + "flow = xon\n",
                "the [machine] section of TUNEWERK.INI has 1 problem (named above): nothing "
                "sent until it is mended\n"},
        Refusal{"PastTheTravel", kPunch + "max-x = 20\n",
                "the machine cannot reach the whole book: nothing sent\n"},
        Refusal{"PowerAboveMaxPower", kLaser + "max-power = 255\n",
                "tunewerk: the machine: power 300 is above the machine's max-power 255 ($30)\n"
                "tunewerk: no program that the machine could run safely: nothing sent\n"},
        Refusal{"HolesThatTouch", "hole-width = 6\n" + kPunch,
                "tunewerk: the book: the holes of tracks 1 and 2 touch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MachineFeed, AControllerThatDoesNotGreetIsNamed) {
  TempFolder folder;
  WithTune(folder);
  GrblStandIn grbl({.greets = false});
  auto run = RunProgramRaw(folder, {"--machine", grbl.Name(), "TUNE"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tunewerk: --machine " + grbl.Name() +
                         ": no GRBL controller answered a soft reset within 3 s (is it the "
                         "right device and baud?)\n");
  EXPECT_TRUE(grbl.Lines().empty());
}

}  // namespace
