// SPDX-License-Identifier: GPL-2.0-or-later
// The [machine] section of the organ profile: what good lines set, what bad
// lines are named with, and the count of its problems, by which a command
// that drives the machine refuses to go on with a default in their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/organ_profile.h"
#include "machine/machine_in_force.h"

namespace {

using config::MachineKind;
using config::OrganProfile;
using config::ProfileProblem;

std::vector<ProfileProblem> Read(const std::string& text, OrganProfile& p) {
  return config::ReadOrganProfile(text, 4, p);
}

TEST(MachineProfile, AWholePunchAndAWholeLaserRead) {
  OrganProfile p;
  auto problems = Read(
      "[machine]\n"
      "kind = Punch\n"
      "punch-width = 2.5\n"
      "punch-overlap = 0.4\n"
      "punch-command = m101\n"
      "dwell = 40\n"
      "feed = 3000\n"
      "axes = Y -X\n"
      "origin = -30 12.5\n"
      "home = $H\n"
      "max-x = 400\n"
      "max-y = 120\n"
      "pause-at-fold = yes\n"
      "baud = 57600\n"
      "flow = Buffer\n",
      p);
  EXPECT_TRUE(problems.empty()) << problems.front().Text;
  const config::MachineProfile& m = p.Machine;
  EXPECT_EQ(m.Line, 1);
  EXPECT_EQ(m.Problems, 0);
  EXPECT_EQ(m.Kind, MachineKind::Punch);
  EXPECT_EQ(m.PunchWidth.Value, 2.5);
  EXPECT_EQ(m.PunchOverlap.Line, 4);
  EXPECT_EQ(m.PunchCommand, "M101");
  EXPECT_EQ(m.Dwell.Value, 40);
  EXPECT_EQ(m.Feed.Value, 3000);
  EXPECT_EQ(m.Along, (config::MachineAxis{'Y', false}));
  EXPECT_EQ(m.Across, (config::MachineAxis{'X', true}));
  EXPECT_EQ(m.OriginAlong, -30);
  EXPECT_EQ(m.OriginAcross, 12.5);
  EXPECT_TRUE(m.Home);
  EXPECT_EQ(m.MaxX.Value, 400);
  EXPECT_EQ(m.MaxY.Value, 120);
  EXPECT_TRUE(m.PauseAtFold);
  EXPECT_EQ(m.Baud.Value, 57600);
  EXPECT_TRUE(m.BufferFlow);
  EXPECT_EQ(m.FlowLine, 15);

  problems = Read(
      "[book]\nwidth = 100\n[machine]\nkind = laser\npower = 250\nmax-power = 255\nfeed = 600\n"
      "travel-feed = 4000\npasses = 2\nmode = M3\nkerf = 0.15\n",
      p);
  EXPECT_TRUE(problems.empty()) << problems.front().Text;
  EXPECT_EQ(p.Machine.Line, 3);
  EXPECT_EQ(p.Machine.Kind, MachineKind::Laser);
  EXPECT_EQ(p.Machine.Power.Value, 250);
  EXPECT_EQ(p.Machine.Passes.Value, 2);
  EXPECT_EQ(p.Machine.Mode, config::LaserMode::Constant);
  EXPECT_EQ(p.Machine.Kerf.Value, 0.15);
}

struct BadCase {
  const char* name;
  std::string lines;  // after "[machine]\nkind = punch\n", or after the head when it has "kind"
  int line;
  std::string problem;
};

void PrintTo(const BadCase& k, std::ostream* os) {
  *os << k.name;
}

class MachineProblems : public ::testing::TestWithParam<BadCase> {};

TEST_P(MachineProblems, AreNamedWithTheirLineAndCounted) {
  const BadCase& k = GetParam();
  OrganProfile p;
  const bool ownKind = k.lines.find("kind") != std::string::npos;
  const auto problems =
      Read("[machine]\n" + std::string(ownKind ? "" : "kind = punch\n") + k.lines + "[voice]\n"
           "program = 400\n",
           p);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].Line, k.line);
  EXPECT_EQ(problems[0].Text, k.problem);
  // The [voice] problem after it is none of the machine's.
  EXPECT_EQ(p.Machine.Problems, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MachineProblems,
    ::testing::Values(
        BadCase{"Kind", "kind = drill\n", 2, "kind `drill` is not punch or laser in [machine]"},
        BadCase{"Width", "punch-width = 0\n", 3,
                "punch-width `0` is not 0.1 to 100 in [machine]"},
        BadCase{"Passes", "kind = laser\npower = 1\nfeed = 5\npasses = 1.5\n", 5,
                "passes `1.5` is not a whole number 1 to 100 in [machine]"},
        BadCase{"Axes", "axes = X X\n", 3,
                "axes `X X` is not the axis along the book and the axis across it, such as `X Y` "
                "or `Y -X`, in [machine]"},
        BadCase{"Origin", "origin = 10\n", 3,
                "origin `10` is not two distances in mm, along the book from the first column "
                "and across from the reference edge, in [machine]"},
        BadCase{"Home", "home = G28\n", 3, "home `G28` is not $H or none in [machine]"},
        BadCase{"Command", "punch-command = M100!\n", 3,
                "punch-command `M100!` is not one command word such as M100 in [machine]"},
        BadCase{"PauseAtFold", "pause-at-fold = sometimes\n", 3,
                "pause-at-fold `sometimes` is not yes or no in [machine]"},
        BadCase{"Flow", "flow = xon\n", 3, "flow `xon` is not ok or buffer in [machine]"},
        BadCase{"OverlapAsWideAsThePunch", "punch-overlap = 3\n", 3,
                "punch-overlap must be less than the punch-width of 3 mm: ignored"},
        BadCase{"ALasersKeyOnAPunch", "power = 300\n", 3,
                "power is for a laser, and this machine is a punch: ignored"},
        BadCase{"APunchsKeyOnALaser", "kind = laser\npause-at-fold = yes\n", 3,
                "pause-at-fold is for a punch, and this machine is a laser: ignored"},
        BadCase{"Twice", "feed = 10\nfeed = 20\n", 4,
                "`feed` is given twice in [machine]: this line is ignored"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(MachineProfile, ASectionWithoutAKindIsAProblemOfItsHead) {
  OrganProfile p;
  const auto problems = Read("[voice]\nprogram = 3\n\n[machine]\nfeed = 100\n", p);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Line, 4);
  EXPECT_EQ(problems[0].Text, "[machine] says no kind: give kind = punch or kind = laser");
  EXPECT_EQ(p.Machine.Problems, 1);
  // A second [machine] is refused, and counted as the machine's.
  Read("[machine]\nkind = punch\n[machine]\nkind = laser\n", p);
  EXPECT_EQ(p.Machine.Kind, MachineKind::Punch);
  EXPECT_EQ(p.Machine.Problems, 1);
}

TEST(MachineProfile, EveryFigureInForceSaysWhereItComesFrom) {
  OrganProfile p;
  Read("[machine]\nkind = punch\nfeed = 2000\n", p);
  const std::vector<std::string> want = {
      "kind = punch  (TUNEWERK.INI line 2)",
      "punch-width = 3 mm  (default)",
      "punch-overlap = 0.5 mm  (default)",
      "punch-command = M100  (default)",
      "dwell = 0 ms  (default)",
      "feed = 2000 mm/min  (TUNEWERK.INI line 3)",
      "axes = X Y: X along the book, Y across it  (default)",
      "origin = 0 0 mm  (default: the reference edge at the first column)",
      "home = none  (default)",
      "max-x = none  (default: not known, not checked)",
      "max-y = none  (default: not known, not checked)",
      "pause-at-fold = no  (default)",
      "baud = 115200  (default)",
      "flow = ok  (default: one line for each ok)"};
  EXPECT_EQ(machine::MachineLines(machine::ResolveMachine(p.Machine)), want);

  Read("[machine]\nkind = laser\npower = 1200\n", p);
  const machine::Machine laser = machine::ResolveMachine(p.Machine);
  EXPECT_EQ(machine::MachineLines(laser)[1], "power = 1200  (TUNEWERK.INI line 3)");
  EXPECT_EQ(machine::MachineLines(laser)[2], "max-power = 1000  (default: GRBL's own $30)");
  EXPECT_EQ(machine::MachineProblems(laser),
            (std::vector<std::string>{
                "power 1200 is above the machine's max-power 1000 ($30)",
                "a laser needs the feed it cuts at: give feed = MM/MIN in [machine]"}));
  Read("", p);
  EXPECT_EQ(machine::MachineLines(machine::ResolveMachine(p.Machine)),
            std::vector<std::string>{"none: [machine] with kind = punch or kind = laser gives one"});
}

}  // namespace
