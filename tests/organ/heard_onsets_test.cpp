// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual organ's sound as it is heard: the synthesizer module on
// FluidSynth's file driver, which takes the sound at the pace of a real
// output, recorded and read back. Each message sounds in the block of the
// synthesizer that holds its time on the output's own clock, wherever the
// program was when it gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends.h"
#include "platform/organ/synth_module.h"
#include "platform/organ/virtual_organ.h"
#include "platform/platform.h"
#include "support/sound_onsets.h"
#include "support/temp_folder.h"

namespace {

using testsupport::FrameOfUs;
using testsupport::kSoundBlockFrames;

using testsupport::kClaves;

constexpr long long kMs = 1000;

class HeardOnsetsTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  std::filesystem::path recording = folder.work / "heard.raw";
  std::unique_ptr<platform::OrganSynth> synth;
  platform::OrganClock* clock = nullptr;

  void SetUp() override {
    static platform::Options options;
    platform::SetBackend(platform::StartCommandBackend(options));
    platform::SetSynthVoice({});
    std::string why;
    synth = platform::OpenAudioSynth("file", recording.c_str(), why);
    ASSERT_NE(synth, nullptr) << why;
    clock = synth->OwnClock();
    ASSERT_NE(clock, nullptr);
  }
  // Lets the output play on until its clock reads `us`, then closes it.
  std::vector<long long> OnsetsAfter(long long us) {
    while (clock->NowUs() < us) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    synth.reset();
    return testsupport::StrokeOnsets(recording);
  }
  // How far apart the onsets lie from their times, in frames: each lies the
  // same constant latency after its time, give or take what is less than a
  // block of the synthesizer.
  static double Spread(const std::vector<long long>& onsets, const std::vector<long long>& dueUs) {
    std::vector<double> late;
    for (size_t i = 0; i < onsets.size() && i < dueUs.size(); ++i)
      late.push_back(static_cast<double>(onsets[i]) - FrameOfUs(dueUs[i]));
    const auto [lo, hi] = std::minmax_element(late.begin(), late.end());
    return *hi - *lo;
  }
};

TEST_F(HeardOnsetsTest, MessagesSoundInTheBlockThatHoldsTheirTime) {
  const long long start = (clock->NowUs() / kMs + 100) * kMs;
  std::vector<long long> due;
  // Strokes 200 ms apart and a few ms more, so that each falls on another
  // place in a block; given all at once, long before their time.
  for (int i = 0; i < 8; ++i) due.push_back(start + i * 200 * kMs + (i * 7 % 11) * kMs);
  for (long long t : due) {
    synth->SoundAt(t);
    synth->NoteOn(platform::kPercussionChannel, kClaves, 127);
    synth->SoundAt(t + 20 * kMs);
    synth->NoteOff(platform::kPercussionChannel, kClaves);
  }
  const std::vector<long long> onsets = OnsetsAfter(due.back() + 300 * kMs);
  ASSERT_EQ(onsets.size(), due.size());
  EXPECT_LT(Spread(onsets, due), kSoundBlockFrames);
  // The latency is the output's own: a few periods, not the program's pace.
  EXPECT_LT(static_cast<double>(onsets[0]) - FrameOfUs(due[0]), FrameOfUs(40 * kMs));
}

// The organ on the output's clock: a drum stroke in every other column,
// the columns of random lengths. Each stroke is heard its constant latency
// after the column was due, give or take less than a block.
TEST_F(HeardOnsetsTest, TheOrgansColumnsAreHeardWhenTheyWereDue) {
  platform::VirtualOrgan organ;
  platform::OrganLayout layout;
  layout.PortBytes = 1;
  layout.Positions[0].Role = platform::PositionRole::Drum;
  layout.Positions[0].Note = kClaves;
  layout.Positions[0].LengthUs = 20 * kMs;
  platform::ChangeOrganLayout(organ, layout);
  organ.Clock = clock;
  organ.Synth = synth.get();
  organ.TickUs = 10 * kMs;
  std::mt19937 random(3);
  std::vector<long long> due;
  auto column = [&](int ticks, int bits) {
    platform::TakeOrganByte(organ, static_cast<uint8_t>(ticks));
    platform::TakeOrganByte(organ, static_cast<uint8_t>(bits));
  };
  column(10, 0);  // the lead-in
  for (int i = 0; i < 10; ++i) {
    column(std::uniform_int_distribution<int>(1, 12)(random), 1);
    due.push_back(organ.OnsetUs);
    column(std::uniform_int_distribution<int>(12, 20)(random), 0);
  }
  column(1, 0);
  const long long end = organ.HoldEndUs;
  // Paced on the output's clock, the play returns at the stop column's onset.
  EXPECT_GE(clock->NowUs(), organ.OnsetUs);
  const std::vector<long long> onsets = OnsetsAfter(end + 300 * kMs);
  ASSERT_EQ(onsets.size(), due.size());
  EXPECT_LT(Spread(onsets, due), kSoundBlockFrames);
}

// An output opened again drops what waited for its time: it would sound in
// the middle of the next play.
TEST_F(HeardOnsetsTest, AnOutputOpenedAgainDropsWhatWaited) {
  const long long at = clock->NowUs() + 300 * kMs;
  synth->SoundAt(at);
  synth->NoteOn(platform::kPercussionChannel, kClaves, 127);
  ASSERT_TRUE(synth->ReopenAudio());
  EXPECT_TRUE(OnsetsAfter(at + 300 * kMs).empty());
}

}  // namespace
