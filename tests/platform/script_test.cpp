// SPDX-License-Identifier: GPL-2.0-or-later
// Reading headless scripts: the lines that outside checks rely on.
#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include "support/test_names.h"

namespace {

using Kind = platform::ScriptEvent::Kind;

struct KeyCase {
  const char* line;
  std::vector<uint8_t> keys;
};

class ScriptKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeysTest, KeyBytes) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::ParseScript({GetParam().line}, events, error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Keys);
  EXPECT_EQ(events[0].keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptKeysTest,
    ::testing::Values(
        KeyCase{"key q", {'q'}}, KeyCase{"key Enter", {13}}, KeyCase{"key Esc", {27}},
        KeyCase{"key Backspace", {8}}, KeyCase{"key Tab", {9}}, KeyCase{"key Space", {32}},
        KeyCase{"key Up", {0, 72}}, KeyCase{"key Down", {0, 80}}, KeyCase{"key Left", {0, 75}},
        KeyCase{"key Right", {0, 77}}, KeyCase{"key PgUp", {0, 73}}, KeyCase{"key PgDn", {0, 81}},
        KeyCase{"key Home", {0, 71}}, KeyCase{"key End", {0, 79}}, KeyCase{"key Ins", {0, 82}},
        KeyCase{"key Del", {0, 83}}, KeyCase{"key F1", {0, 59}}, KeyCase{"key F10", {0, 68}},
        KeyCase{"key Alt+L", {0, 38}}, KeyCase{"key Alt+T", {0, 20}}, KeyCase{"key Alt+A", {0, 30}},
        KeyCase{"key Alt+M", {0, 50}}, KeyCase{"key Ctrl+Z", {26}}, KeyCase{"key Ctrl+Y", {25}},
        KeyCase{"key Ctrl+A", {1}}, KeyCase{"key Ctrl+C", {3}}, KeyCase{"key ä", {0x84}},
        KeyCase{"type Ab 1", {'A', 'b', ' ', '1'}}, KeyCase{"  key x", {'x'}}),
    testsupport::CaseName());

TEST(Script, PointerButtonsDumpsAndPort) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      platform::ParseScript({"# a comment", "", "move 10 20", "press left+right", "release middle",
                             "click 5 6 left", "dump out/a.txt", "png shot.png", "wait-port 49"},
                            events, error))
      << error;
  ASSERT_EQ(events.size(), 9u);  // the click is three events
  EXPECT_EQ(events[0].kind, Kind::Move);
  EXPECT_EQ(events[0].x, 10);
  EXPECT_EQ(events[0].y, 20);
  EXPECT_EQ(events[1].kind, Kind::Press);
  EXPECT_EQ(events[1].buttons, 3);
  EXPECT_EQ(events[2].kind, Kind::Release);
  EXPECT_EQ(events[2].buttons, 4);
  EXPECT_EQ(events[3].kind, Kind::Move);
  EXPECT_EQ(events[4].kind, Kind::Press);
  EXPECT_EQ(events[5].kind, Kind::Release);
  EXPECT_EQ(events[5].buttons, 1);
  EXPECT_EQ(events[6].kind, Kind::Dump);
  EXPECT_EQ(events[6].file, "out/a.txt");
  EXPECT_EQ(events[7].kind, Kind::Png);
  EXPECT_EQ(events[8].kind, Kind::WaitPort);
  EXPECT_EQ(events[8].count, 49);
  EXPECT_EQ(events[8].line, 9);
}

TEST(Script, LinesThatCannotBeReadAreNamed) {
  for (const char* bad :
       {"key", "key Enterr", "key Alt+1", "key Ctrl+1", "key Ctrl+z", "key Ctrl+", "type", "move 1",
        "move a b", "press sideways", "click 1 2", "wait-port many", "dump", "jump 3", "key ☃",
        "type ab\xC3", "key \xE2\x82",
        // Numbers too large for their use.
        "move 99999999999999999999 1", "move 32768 0", "move 4294967296 0",
        "click 1 99999999999999999999 left", "wait-port 99999999999999999999",
        // Forms that would give keys the line never typed.
        "type \xC0\x80H", "type \xC0\xAF", "key \xC0\xAF", "type \xED\xA0\x80"}) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::ParseScript({"key x", bad}, events, error)) << bad;
    EXPECT_NE(error.find("script line 2"), std::string::npos) << error;
  }
}

TEST(Script, ANulIsNeverAKeyOfItsOwn) {
  // 0 would start a key without a character: 0, 'H' is the Up arrow.
  for (const std::string& line : {std::string("type \0H", 7), std::string("key \0", 5)}) {
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::ParseScript({line}, events, error));
  }
}

TEST(Script, LargestNumbersThatFit) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(
      platform::ParseScript({"move 32767 0", "wait-port 9223372036854775807"}, events, error))
      << error;
  EXPECT_EQ(events[0].x, 32767);
  EXPECT_EQ(events[1].count, 9223372036854775807LL);
}

}  // namespace
