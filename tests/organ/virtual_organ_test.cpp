// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual organ on a fake clock with a recording synthesizer: when each
// column begins, which notes sound, and that the schedule never drifts.
#include "platform/organ/virtual_organ.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

namespace {

struct FakeClock : platform::OrganClock {
  long long now = 0;
  long long overshootUs = 0;  // every wait wakes this much late
  std::mt19937 random{7};
  bool jitter = false;
  long long NowUs() override { return now; }
  void WaitUntilUs(long long when) override {
    long long late = overshootUs;
    if (jitter) late = std::uniform_int_distribution<long long>(0, overshootUs)(random);
    if (when + late > now) now = when + late;
  }
};

struct Event {
  long long atUs;
  int note;
  bool on;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) {
  *os << (e.on ? "on " : "off ") << e.note << " at " << e.atUs;
}

// The notes of channel 0; the all-notes-off of a silence is left out.
struct RecordingSynth : platform::OrganSynth {
  explicit RecordingSynth(FakeClock& c) : clock(c) {}
  FakeClock& clock;
  std::vector<Event> events;
  void ProgramChange(int, int) override {}
  void NoteOn(int channel, int note, int) override {
    if (channel == 0) events.push_back({clock.now, note, true});
  }
  void NoteOff(int channel, int note) override {
    if (channel == 0) events.push_back({clock.now, note, false});
  }
  void ControlChange(int, int, int) override {}
};

// Twelve used positions, N = 2: position k sounds MIDI note 72 - k, the
// last two are controls.
platform::OrganLayout TwelvePositions() {
  platform::OrganLayout layout;
  layout.PortBytes = 2;
  for (int k = 0; k < 10; ++k) {
    layout.Positions[k].Role = platform::PositionRole::Note;
    layout.Positions[k].Note = static_cast<int16_t>(72 - k);
  }
  return layout;
}

class VirtualOrganTest : public ::testing::Test {
 protected:
  FakeClock clock;
  RecordingSynth synth{clock};
  platform::VirtualOrgan organ;

  void SetUp() override {
    organ.Clock = &clock;
    organ.Synth = &synth;
    organ.TickUs = 10000;
    platform::ChangeOrganLayout(organ, TwelvePositions());
  }
  void Send(std::initializer_list<int> bytes) {
    for (int b : bytes) platform::TakeOrganByte(organ, static_cast<uint8_t>(b));
  }
};

constexpr long long kMs = 1000;

TEST_F(VirtualOrganTest, ColumnsBeginWhenTheOneBeforeHasBeenHeld) {
  Send({10, 0, 0});        // lead-in: 100 ms of silence
  Send({7, 0x00, 0x01});   // position 0
  Send({7, 0x00, 0x03});   // position 0 held, 1 added
  Send({14, 0x08, 0x00});  // position 11 only: a control, silent
  Send({21, 0x02, 0x00});  // position 9
  Send({1, 0, 0});         // stop
  const std::vector<Event> expected = {
      {100 * kMs, 72, true},  {170 * kMs, 71, true}, {240 * kMs, 71, false},
      {240 * kMs, 72, false}, {380 * kMs, 63, true}, {590 * kMs, 63, false},
  };
  EXPECT_EQ(synth.events, expected);
  EXPECT_EQ(clock.now, 590 * kMs);  // the stop column's send returned as it began
  EXPECT_EQ(organ.HoldEndUs, 600 * kMs);
  EXPECT_EQ(organ.Columns, 6);
}

TEST_F(VirtualOrganTest, BytesOfARecordAreTakenAtOnceAndOnlyTheLastWaits) {
  Send({10, 0, 0, 7, 0});
  EXPECT_EQ(clock.now, 0);  // the record is not complete yet
  Send({0x01});
  EXPECT_EQ(clock.now, 100 * kMs);
}

TEST_F(VirtualOrganTest, TickLengthSetsTheHold) {
  organ.TickUs = 25000;
  Send({4, 0, 1, 2, 0, 0});
  EXPECT_EQ(synth.events, (std::vector<Event>{{0, 72, true}, {100 * kMs, 72, false}}));
}

TEST_F(VirtualOrganTest, SenderThatPausedStartsTheScheduleAfresh) {
  Send({10, 0, 1});
  clock.now = 5000 * kMs;  // the program did something else for seconds
  Send({10, 0, 2});
  Send({10, 0, 0});
  EXPECT_EQ(synth.events, (std::vector<Event>{{0, 72, true},
                                              {5000 * kMs, 72, false},
                                              {5000 * kMs, 71, true},
                                              {5100 * kMs, 71, false}}));
}

TEST_F(VirtualOrganTest, SenderSlightlyLateKeepsTheSchedule) {
  Send({10, 0, 1});
  clock.now = 103 * kMs;  // 3 ms behind the end of the hold
  Send({10, 0, 2});
  EXPECT_EQ(organ.OnsetUs, 100 * kMs);
  Send({10, 0, 0});
  EXPECT_EQ(synth.events.back(), (Event{200 * kMs, 71, false}));
}

TEST_F(VirtualOrganTest, ControlsAndUnknownLayoutStaySilent) {
  Send({5, 0x0C, 0x00});  // positions 10 and 11: controls
  EXPECT_TRUE(synth.events.empty());
  platform::VirtualOrgan bare;
  bare.Clock = &clock;
  bare.Synth = &synth;
  for (int b : {10, 0xFF, 0xFF}) platform::TakeOrganByte(bare, static_cast<uint8_t>(b));
  EXPECT_TRUE(synth.events.empty());
  EXPECT_EQ(bare.Columns, 0);
}

TEST_F(VirtualOrganTest, NewLayoutDropsAHalfReceivedRecord) {
  Send({10, 0});
  platform::OrganLayout one = TwelvePositions();
  one.PortBytes = 1;
  platform::ChangeOrganLayout(organ, one);
  Send({3, 0x01});
  EXPECT_EQ(synth.events, (std::vector<Event>{{0, 72, true}}));
}

TEST_F(VirtualOrganTest, SilenceTurnsOffWhatSounds) {
  Send({10, 0x00, 0x05});
  platform::SilenceOrgan(organ);
  EXPECT_EQ(synth.events,
            (std::vector<Event>{{0, 70, true}, {0, 72, true}, {0, 70, false}, {0, 72, false}}));
}

// Ten minutes of music at 7 ticks a column, on a clock whose every wait
// wakes up to 1.5 ms late: each column still begins within that of its due
// time, and the last one is due exactly when the music says.
TEST_F(VirtualOrganTest, TenMinutesWithoutDrift) {
  clock.overshootUs = 1500;
  clock.jitter = true;
  const long long columns = 10 * 60 * 1000 / 70;
  long long worst = 0;
  for (long long c = 0; c < columns; ++c) {
    Send({7, 0x00, c % 2 ? 0x01 : 0x02});
    const long long due = c * 70 * kMs;
    EXPECT_EQ(organ.OnsetUs, due);
    worst = std::max(worst, synth.events.back().atUs - due);
  }
  EXPECT_LE(worst, 1500);
  EXPECT_EQ(organ.HoldEndUs, columns * 70 * kMs);
}

// A synthesizer with a clock of its own is told when each message sounds:
// a column's messages at the time it was due, however late the wait woke,
// a stroke's end at its end, a release at the time it is made.
struct TimedSynth : RecordingSynth {
  using RecordingSynth::RecordingSynth;
  long long at = -1;
  std::vector<Event> timed;  // the notes at the times given
  void SoundAt(long long us) override { at = us; }
  void NoteOn(int channel, int note, int velocity) override {
    RecordingSynth::NoteOn(channel, note, velocity);
    timed.push_back({at, note, true});
  }
  void NoteOff(int channel, int note) override {
    RecordingSynth::NoteOff(channel, note);
    timed.push_back({at, note, false});
  }
};

TEST(VirtualOrganTimes, MessagesCarryTheTimeTheyWereDue) {
  FakeClock clock;
  clock.overshootUs = 4000;  // every wait wakes 4 ms late
  TimedSynth synth{clock};
  platform::VirtualOrgan organ;
  organ.Clock = &clock;
  organ.Synth = &synth;
  platform::OrganLayout layout = TwelvePositions();
  layout.Positions[11].Role = platform::PositionRole::Drum;
  layout.Positions[11].Note = 72;  // on channel 10, recorded with the notes
  layout.Positions[11].LengthUs = 25 * kMs;
  platform::ChangeOrganLayout(organ, layout);
  for (int b : {10, 0, 0, 7, 0x08, 0x01, 7, 0x00, 0x02, 7, 0x00, 0x04})
    platform::TakeOrganByte(organ, static_cast<uint8_t>(b));
  clock.now += 2 * kMs;
  platform::ReleaseOrgan(organ);
  const std::vector<Event> expected = {
      {100 * kMs, 72, true},  // note 72 and the stroke, both at the column's time
      {100 * kMs, 72, true},  {125 * kMs, 72, false},  // the stroke's end
      {170 * kMs, 72, false}, {170 * kMs, 71, true},  {240 * kMs, 71, false},
      {240 * kMs, 70, true},  {246 * kMs, 70, false},  // released when asked
  };
  EXPECT_EQ(synth.timed, expected);
  // The plain record shows when the program got round to each.
  EXPECT_EQ(synth.events.front().atUs, 104 * kMs);
}

}  // namespace

namespace {

// An audio output that can go away, and be opened again or not.
struct LosingSynth : RecordingSynth {
  using RecordingSynth::RecordingSynth;
  bool alive = true;
  bool reopens = true;
  int reopened = 0;
  bool AudioAlive() override { return alive; }
  bool ReopenAudio() override {
    ++reopened;
    alive = reopens;
    return reopens;
  }
};

struct LossCase {
  const char* name;
  bool aliveAtStart, reopens;
  int reopenedAfterOnePlay;
  bool lostAfterOnePlay;
  int reopenedAfterTwoPlays;
};

class AudioLossTest : public ::testing::TestWithParam<LossCase> {};

// A play: lead-in, three columns with a note, the stop column; N = 2.
void Play(platform::VirtualOrgan& organ) {
  for (int b : {10, 0, 0, 7, 0, 1, 7, 0, 2, 7, 0, 4, 1, 0, 0})
    platform::TakeOrganByte(organ, static_cast<uint8_t>(b));
}

TEST_P(AudioLossTest, TheOutputIsCheckedAtTheStartOfEachPlay) {
  const LossCase& c = GetParam();
  FakeClock clock;
  LosingSynth synth{clock};
  synth.alive = c.aliveAtStart;
  synth.reopens = c.reopens;
  platform::VirtualOrgan organ;
  organ.Clock = &clock;
  organ.Synth = &synth;
  platform::ChangeOrganLayout(organ, TwelvePositions());
  Play(organ);
  EXPECT_EQ(synth.reopened, c.reopenedAfterOnePlay);
  EXPECT_EQ(organ.AudioLost, c.lostAfterOnePlay);
  clock.now += 2000 * kMs;  // the organ has run dry: the next record starts a play
  Play(organ);
  EXPECT_EQ(synth.reopened, c.reopenedAfterTwoPlays);
  // The notes go to the synthesizer all the same.
  EXPECT_EQ(synth.events.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(VirtualOrgan, AudioLossTest,
                         ::testing::Values(LossCase{"OutputThere", true, true, 0, false, 0},
                                           LossCase{"OutputGoneAndOpenedAgain", false, true, 1,
                                                    false, 1},
                                           LossCase{"OutputGoneForGood", false, false, 1, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
