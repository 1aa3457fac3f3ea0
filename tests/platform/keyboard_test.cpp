// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard queue: the window's buffer of 15 keys, script lines that are
// never cut, and taking the waiting keys.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"

namespace {

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheRest) {
  testsupport::FreshMachine();
  for (int i = 0; i < platform::kKeyBufferKeys; ++i)
    EXPECT_TRUE(platform::BufferKey(static_cast<uint8_t>('a' + i), 0)) << i;
  EXPECT_FALSE(platform::BufferKey('z', 0));
  EXPECT_FALSE(platform::BufferKey(0, 72));
  EXPECT_EQ(platform::KeysWaiting(), 15);
  // Taking a key makes room for one more.
  EXPECT_EQ(platform::ReadKey(), 'a');
  EXPECT_TRUE(platform::BufferKey('z', 0));
  for (int i = 1; i < platform::kKeyBufferKeys; ++i)
    EXPECT_EQ(platform::ReadKey(), static_cast<uint8_t>('a' + i));
  EXPECT_EQ(platform::ReadKey(), 'z');
  EXPECT_FALSE(platform::KeyWaiting());
}

TEST(KeyBuffer, KeyWithoutACharacterIsOneKeyOfTwoBytes) {
  testsupport::FreshMachine();
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(platform::BufferKey(0, 80));  // Down
  EXPECT_TRUE(platform::BufferKey(13, 0));
  EXPECT_EQ(platform::KeysWaiting(), 15);
  EXPECT_FALSE(platform::BufferKey(0, 72));
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 80);
  EXPECT_TRUE(platform::BufferKey(0, 72));
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(platform::ReadKey(), 0);
    EXPECT_EQ(platform::ReadKey(), 80);
  }
  EXPECT_EQ(platform::ReadKey(), 13);
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 72);
}

TEST(KeyBuffer, ScriptTypeLineIsNeverCut) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('A' + i % 26);
  testsupport::FreshMachine({"type " + text, "key Up"});
  std::string got;
  while (got.size() < text.size()) got += static_cast<char>(platform::ReadKey());
  EXPECT_EQ(got, text);
  EXPECT_EQ(platform::ReadKey(), 0);
  EXPECT_EQ(platform::ReadKey(), 72);
}

TEST(KeyBuffer, FlushTakesTheWaitingKeysButNoScriptEvent) {
  testsupport::FreshMachine({"type abc", "key x"});
  EXPECT_TRUE(platform::KeyPressed());
  platform::FlushKeys();
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(), 'x');
}

}  // namespace
