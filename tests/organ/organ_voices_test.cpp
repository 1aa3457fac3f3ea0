// SPDX-License-Identifier: GPL-2.0-or-later
// Registers and drums on the virtual organ: a recording synthesizer on a
// fake clock hears which programs, channels and percussion notes a tune
// sounds, and when.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "config/organ_profile.h"
#include "organ/column_port.h"
#include "organ_fixture.h"
#include "platform/organ/virtual_organ.h"

namespace {

constexpr long long kMs = 1000;

struct FakeClock : platform::OrganClock {
  long long now = 0;
  long long NowUs() override { return now; }
  void WaitUntilUs(long long when) override { now = std::max(now, when); }
};

// One message: "prog", "on", "off" or "cc", at a time.
struct Message {
  long long atMs;
  const char* kind;
  int channel, number, value;
  bool operator==(const Message& m) const {
    return atMs == m.atMs && std::string(kind) == m.kind && channel == m.channel &&
           number == m.number && value == m.value;
  }
};

void PrintTo(const Message& m, std::ostream* os) {
  *os << m.kind << " ch" << m.channel << " " << m.number << " " << m.value << " at " << m.atMs
      << " ms";
}

struct RecordingSynth : platform::OrganSynth {
  FakeClock* clock = nullptr;
  std::vector<Message> messages;
  void Add(const char* kind, int channel, int number, int value) {
    messages.push_back({clock->now / kMs, kind, channel, number, value});
  }
  void ProgramChange(int channel, int program) override { Add("prog", channel, program, 0); }
  void NoteOn(int channel, int note, int velocity) override { Add("on", channel, note, velocity); }
  void NoteOff(int channel, int note) override { Add("off", channel, note, 0); }
  void ControlChange(int channel, int number, int value) override {
    Add("cc", channel, number, value);
  }
};

// Twelve notes from key-frame position 39 (column position 2 is position
// 41, middle C) and three controls at column positions 12 to 14.
class OrganVoicesTest : public organtest::OrganTest {
 protected:
  FakeClock clock;
  RecordingSynth synth;
  platform::VirtualOrgan organ;

  void SetUpOrgan(const char* profileText) {
    std::vector<int> used;
    for (int p = 39; p <= 50; ++p) used.push_back(p);
    for (int p : {144, 145, 146}) used.push_back(p);
    Start({}, used, false);
    EXPECT_TRUE(config::ReadOrganProfile(profileText, 3, config::gProfile).empty());
    synth.clock = &clock;
    organ.Clock = &clock;
    organ.Synth = &synth;
    organ.TickUs = 10 * kMs;
    platform::ChangeOrganLayout(organ, organ::PortLayout());
  }
  void TearDown() override {
    config::ResetProfile();
    OrganTest::TearDown();
  }
  // One column of the given column positions, held for `ticks`.
  void Column(int ticks, std::initializer_list<int> positions) {
    organ::ColumnBytes column{};
    for (int p : positions) column[p / 8] |= static_cast<uint8_t>(1 << (p % 8));
    const organ::PackedColumn packed = organ::PackColumn(column);
    platform::TakeOrganByte(organ, static_cast<uint8_t>(ticks));
    for (int j = 0; j < N(); ++j) platform::TakeOrganByte(organ, packed.PortBytes[j]);
  }
};

constexpr const char* kTrumpetAndDrum =
    "[control 1]\nrole = register\nname = Trumpet\nprogram = 57\n"
    "[control 2]\nrole = drum\nname = Bass drum\nnote = 36\nlength = 80\n"
    "[control 3]\nrole = silent\n";

TEST_F(OrganVoicesTest, ARegisterSwitchesTheTimbreAndADrumStrikesForItsLength) {
  SetUpOrgan(kTrumpetAndDrum);
  Column(10, {2});          // middle C on the voice
  Column(10, {2, 12});      // the trumpet drawn while the key is held
  Column(10, {2, 12, 13});  // a drum stroke
  Column(10, {2, 12, 14});  // the silent control
  Column(1, {});            // the stop column
  platform::SilenceOrgan(organ);
  const std::vector<Message> expected = {
      {0, "prog", 0, 19, 0},  {0, "prog", 1, 57, 0},   {0, "on", 0, 60, 100},
      {100, "off", 0, 60, 0}, {100, "on", 1, 60, 100}, {200, "on", 9, 36, 100},
      {280, "off", 9, 36, 0}, {400, "off", 1, 60, 0},  {400, "cc", 0, 123, 0},
      {400, "cc", 1, 123, 0}, {400, "cc", 9, 123, 0},
  };
  EXPECT_EQ(synth.messages, expected);
}

TEST_F(OrganVoicesTest, TwoRegistersLayerEachOnItsOwnChannel) {
  SetUpOrgan(
      "[control 1]\nrole = register\nprogram = 57\n"
      "[control 2]\nrole = register\nprogram = 71\n"
      "[voice]\nprogram = 16\n");
  Column(10, {0, 12, 13});  // the top note, both registers
  Column(10, {0, 13});      // the first register put in
  Column(10, {});
  const std::vector<Message> expected = {
      {0, "prog", 0, 16, 0}, {0, "prog", 1, 57, 0},  {0, "prog", 2, 71, 0},  {0, "on", 1, 62, 100},
      {0, "on", 2, 62, 100}, {100, "off", 1, 62, 0}, {200, "off", 2, 62, 0},
  };
  EXPECT_EQ(synth.messages, expected);
}

TEST_F(OrganVoicesTest, ADrumHeldOnStrikesOnceAndAgainAfterAGap) {
  SetUpOrgan(kTrumpetAndDrum);
  Column(5, {13});
  Column(5, {13});  // held: no new stroke
  Column(5, {});
  Column(20, {13});  // struck again
  Column(1, {});
  const std::vector<Message> expected = {
      {0, "prog", 0, 19, 0}, {0, "prog", 1, 57, 0},   {0, "on", 9, 36, 100},
      {80, "off", 9, 36, 0}, {150, "on", 9, 36, 100}, {230, "off", 9, 36, 0},
  };
  EXPECT_EQ(synth.messages, expected);
}

TEST_F(OrganVoicesTest, WithoutAProfileControlsAreSilentAndNotesSoundTheChurchOrgan) {
  SetUpOrgan("");
  Column(10, {11, 12, 13, 14});  // the lowest note, key-frame position 50: MIDI 51
  Column(1, {});
  const std::vector<Message> expected = {
      {0, "prog", 0, 19, 0}, {0, "on", 0, 51, 100}, {100, "off", 0, 51, 0}};
  EXPECT_EQ(synth.messages, expected);
}

}  // namespace
