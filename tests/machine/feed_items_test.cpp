// What a run sends of a program: the set-up, then the holes from --from on,
// $H when asked; and the lines GRBL could not take as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/grbl_feed.h"

namespace {

using machine::FeedSettings;
using machine::MachineLine;

const std::vector<MachineLine> kProgram = {
    {"G21", 0},  {"G90", 0},  {"; hole 1", 1}, {"G0 X1 Y1", 1}, {"M100", 1}, {"M0", 0},
    {"; hole 2", 2}, {"G0 X2 Y1", 2}, {"M100", 2}, {"; hole 3", 3}, {"G0 X3 Y1", 3},
    {"M100", 3}, {"M2", 0},
};

std::vector<std::string> Texts(const std::vector<machine::FeedItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.Text + "@" + std::to_string(item.Line));
  return texts;
}

TEST(FeedItems, FromTheFirstHoleEveryLineGoesInOrder) {
  const auto items = machine::FeedItems(kProgram, FeedSettings{}, 1);
  ASSERT_EQ(items.size(), kProgram.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Text, kProgram[i].Text);
    EXPECT_EQ(items[i].Line, static_cast<int>(i) + 1);
    EXPECT_EQ(items[i].Hole, kProgram[i].Hole);
  }
  EXPECT_EQ(machine::HolesOf(kProgram), 3);
}

TEST(FeedItems, FromAHoleTheSetUpThenThatHoleOnAndThePauseBetweenLeftOut) {
  EXPECT_EQ(Texts(machine::FeedItems(kProgram, FeedSettings{}, 2)),
            (std::vector<std::string>{"G21@1", "G90@2", "; hole 2@7", "G0 X2 Y1@8", "M100@9",
                                      "; hole 3@10", "G0 X3 Y1@11", "M100@12", "M2@13"}));
  EXPECT_EQ(Texts(machine::FeedItems(kProgram, FeedSettings{}, 3)),
            (std::vector<std::string>{"G21@1", "G90@2", "; hole 3@10", "G0 X3 Y1@11",
                                      "M100@12", "M2@13"}));
}

TEST(FeedItems, HomingComesFirstUnlessTheProgramHomesItself) {
  FeedSettings home;
  home.Home = true;
  const auto items = machine::FeedItems(kProgram, home, 3);
  EXPECT_EQ(items.front().Text, "$H");
  EXPECT_EQ(items.front().Line, 0);
  std::vector<MachineLine> homed = kProgram;
  homed.insert(homed.begin(), {"$H", 0});
  const auto own = machine::FeedItems(homed, home, 1);
  EXPECT_EQ(own.size(), homed.size());
  EXPECT_EQ(own.front().Line, 1);
}

TEST(FeedItems, ALineGrblWouldTakeOtherwiseIsNamed) {
  std::vector<MachineLine> program = kProgram;
  program[2].Text = "; Polka!";
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(program, FeedSettings{}, 1), FeedSettings{}),
            "line 3 of the program holds the byte 21, which GRBL would take as a command of its "
            "own at once");
  // From a later hole the line is not sent, and nothing is in the way.
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(program, FeedSettings{}, 2), FeedSettings{}),
            "");
  program[2].Text = "; " + std::string(125, 'x');  // 128 bytes with its line end
  FeedSettings buffer;
  buffer.BufferFlow = true;
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(program, buffer, 1), buffer), "");
  program[2].Text += "x";
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(program, buffer, 1), buffer),
            "line 3 of the program is longer than GRBL's receive buffer of 128 bytes");
  EXPECT_EQ(machine::FeedProblem(machine::FeedItems(program, FeedSettings{}, 1), FeedSettings{}),
            "");  // one line a time: GRBL reads a long comment away
}

}  // namespace
