// SPDX-License-Identifier: GPL-2.0-or-later
// The headless backend: when script events are applied, the organ port hold,
// the end of a script, virtual time and tones.
#include <gtest/gtest.h>

#include "platform/dump.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace {

TEST(Headless, WaitPortHoldsTheNextEventUntilTheBytesHaveGone) {
  testsupport::TempFolder folder;
  testsupport::FreshMachine({"wait-port 2", "key a"});
  platform::MutableOptions().organPort = (folder.root / "organ.bin").string();
  EXPECT_FALSE(platform::KeyPressed());  // held: nothing has gone to the organ yet
  EXPECT_EQ(platform::OrganPortSend(10), 0x90);
  EXPECT_FALSE(platform::KeyPressed());
  EXPECT_EQ(platform::OrganPortSend(0), 0x90);
  EXPECT_TRUE(platform::KeyPressed());
  EXPECT_EQ(platform::ReadKey(), 'a');
  EXPECT_EQ(testsupport::TempFolder::ReadPath(folder.root / "organ.bin"), std::string("\x0A\x00", 2));
}

TEST(Headless, PollingOnWithoutPortBytesEndsTheScript) {
  testsupport::TempFolder folder;
  testsupport::FreshMachine({"key a"});
  platform::MutableOptions().organPort = (folder.root / "organ.bin").string();
  EXPECT_TRUE(platform::KeyPressed());
  platform::ReadKey();
  // A play that sends bytes between its polls goes on ...
  for (int bar = 0; bar < 3; ++bar) {
    platform::OrganPortSend(7);
    EXPECT_FALSE(platform::KeyPressed());
  }
  // ... a loop that only polls does not.
  EXPECT_THROW(
      for (int turn = 0; turn < 100000; ++turn) platform::KeyPressed(), platform::ScriptUsedUp);
}

TEST(Headless, MouseEventsOneAtATimeAndClampedToTheRanges) {
  testsupport::FreshMachine({"click 700 10 left"});
  platform::MouseSetXRange(0, 600);
  int x, y;
  uint16_t buttons;
  platform::MouseRead(x, y, buttons);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(buttons, 0);
  platform::MouseRead(x, y, buttons);
  EXPECT_EQ(buttons, 1);
  platform::MouseRead(x, y, buttons);
  EXPECT_EQ(buttons, 0);
}

TEST(Headless, VirtualTimeAndTonesInTheDump) {
  testsupport::FreshMachine();
  int h, m, s, hs;
  platform::GetTime(h, m, s, hs);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(m, 0);
  platform::Sound(500);
  platform::Delay(700);
  platform::NoSound();
  platform::Delay(61000);
  platform::GetTime(h, m, s, hs);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(hs, 70);
  const std::string dump = platform::ScreenDump();
  EXPECT_NE(dump.find("\n--\ntone 500 700\n"), std::string::npos);
  EXPECT_EQ(platform::ScreenDump().find("tone"), std::string::npos);  // listed once
}

TEST(Headless, PointerCountingAsTheDriverDoes) {
  testsupport::FreshMachine();
  EXPECT_EQ(platform::Mouse().shown, -1);  // hidden at the start
  platform::MouseShow();
  platform::MouseShow();  // never above shown
  EXPECT_EQ(platform::Mouse().shown, 0);
  platform::MouseHide();
  platform::MouseHide();
  platform::MouseShow();
  EXPECT_EQ(platform::Mouse().shown, -1);
}

}  // namespace
