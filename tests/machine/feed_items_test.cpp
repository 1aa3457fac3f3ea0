// SPDX-License-Identifier: GPL-2.0-or-later
// What a run sends of a program: the set-up, then the holes from --from on;
// and the lines GRBL could not take as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/grbl_feed.h"

namespace {

using machine::FeedSettings;
using machine::Program;

// A page-fed punch's program as --gcode writes one: the set-up (homing
// too), three holes with the fold's pause after the first, the end.
Program ThreeHoles() {
  Program p;
  p.Lines = {{"; TUNEWERK book punch", 0}, {"G21 G90", 0}, {"$H", 0},
             {"; hole 1", 1},   {"G0 X1 Y1", 1},  {"M100", 1},
             {"; fold", 1},     {"M0", 1},        {"; hole 2", 2},
             {"G0 X2 Y1", 2},   {"M100", 2},      {"; hole 3", 3},
             {"G0 X3 Y1", 3},   {"M100", 3},      {"; end", 0}};
  p.Holes = 3;
  return p;
}

std::vector<std::string> Texts(const std::vector<machine::FeedItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.Text + "@" + std::to_string(item.Line));
  return texts;
}

TEST(FeedItems, FromTheFirstHoleEveryLineGoesInOrder) {
  const Program p = ThreeHoles();
  const auto items = machine::FeedItems(p, 1);
  ASSERT_EQ(items.size(), p.Lines.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Text, p.Lines[i].Text);
    EXPECT_EQ(items[i].Line, static_cast<int>(i) + 1);
    EXPECT_EQ(items[i].Hole, p.Lines[i].Hole);
  }
}

TEST(FeedItems, FromAHoleTheSetUpThenThatHoleOnAndThePauseBeforeItLeftOut) {
  const Program p = ThreeHoles();
  EXPECT_EQ(Texts(machine::FeedItems(p, 2)),
            (std::vector<std::string>{"; TUNEWERK book punch@1", "G21 G90@2", "$H@3",
                                      "; hole 2@9", "G0 X2 Y1@10", "M100@11", "; hole 3@12",
                                      "G0 X3 Y1@13", "M100@14", "; end@15"}));
  const auto items = machine::FeedItems(p, 3);
  EXPECT_EQ(Texts(items), (std::vector<std::string>{"; TUNEWERK book punch@1", "G21 G90@2",
                                                    "$H@3", "; hole 3@12", "G0 X3 Y1@13",
                                                    "M100@14", "; end@15"}));
  // The lines --gcode's resume names are the very lines sent.
  std::vector<std::string> sent;
  for (const auto& item : items) sent.push_back(item.Text);
  EXPECT_EQ(sent, machine::LinesFrom(p, 3));
}

TEST(FeedItems, ALineGrblWouldTakeOtherwiseIsNamed) {
  Program p = ThreeHoles();
  p.Lines[3].Text = "; Polka!";
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(p, 1), FeedSettings{}),
            "line 4 of the program holds the byte 21, which GRBL would take as a command of its "
            "own at once");
  // From a later hole the line is not sent, and nothing is in the way.
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(p, 2), FeedSettings{}), "");
  p.Lines[3].Text = "; " + std::string(125, 'x');  // 128 bytes with its line end
  FeedSettings buffer;
  buffer.BufferFlow = true;
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(p, 1), buffer), "");
  p.Lines[3].Text += "x";
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(p, 1), buffer),
            "line 4 of the program is longer than GRBL's receive buffer of 128 bytes");
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(p, 1), FeedSettings{}),
            "");  // one line a time: GRBL reads a long comment away
}

}  // namespace
