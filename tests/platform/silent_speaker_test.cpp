// SPDX-License-Identifier: GPL-2.0-or-later
// A machine without a sound device shows its beeps: the border flashes for
// as long as the tone sounds, and goes back to its colour after it.
#include <gtest/gtest.h>

#include "platform/sound.h"
#include "platform/video.h"
#include "support/test_platform.h"

namespace {

struct FlashCase {
  const char* name;
  uint8_t border;  // before the beep
  uint8_t flash;   // while it sounds
};

class SilentSpeakerTest : public ::testing::TestWithParam<FlashCase> {};

TEST_P(SilentSpeakerTest, ABeepFlashesTheBorderForItsLength) {
  const FlashCase& c = GetParam();
  testsupport::FreshMachine();
  platform::BiosSetBorder(c.border);
  platform::Sound(500);
  EXPECT_EQ(platform::Video().border, c.flash);
  platform::Delay(200);
  EXPECT_EQ(platform::Video().border, c.flash);
  platform::NoSound();
  EXPECT_EQ(platform::Video().border, c.border);
  ASSERT_EQ(platform::TonesSinceDump().size(), 1u);
  EXPECT_EQ(platform::TonesSinceDump()[0].ms, 200);
}

INSTANTIATE_TEST_SUITE_P(Borders, SilentSpeakerTest,
                         ::testing::Values(FlashCase{"Black", 0, 15}, FlashCase{"Green", 2, 15},
                                           FlashCase{"White", 15, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SilentSpeaker, ABorderSetWhileTheToneSoundsStays) {
  testsupport::FreshMachine();
  platform::BiosSetBorder(2);
  platform::Sound(500);
  platform::BiosSetBorder(4);  // the entry mode changed under the beep
  platform::NoSound();
  EXPECT_EQ(platform::Video().border, 4);
}

TEST(SilentSpeaker, SilenceAloneChangesNothing) {
  testsupport::FreshMachine();
  platform::BiosSetBorder(3);
  platform::NoSound();
  platform::Sound(0);
  platform::NoSound();
  EXPECT_EQ(platform::Video().border, 3);
}

}  // namespace
