// SPDX-License-Identifier: GPL-2.0-or-later
// Column records on the wire: a bar's 48 records behind its clock ticks, the
// lead-in and stop columns, and what each used position sounds.
#include "organ/column_port.h"

#include <gtest/gtest.h>

#include "organ_fixture.h"
#include "screen/text.h"

using organtest::Bytes;

namespace {

class ColumnPortTest : public organtest::OrganTest {};

TEST_F(ColumnPortTest, TwelveUsedPositionsFirstAndTwelfthOnTheWire) {
  Start({}, organtest::FirstNotes(12));
  ASSERT_EQ(N(), 2);
  SetNote(1, 0, 0);
  SetNote(1, 1, 11);
  tune::LoadWorkBar(1);
  organ::PlayBar(1);
  const std::string bytes = PortBytes();
  ASSERT_EQ(bytes.size(), 48u * 3);
  EXPECT_EQ(bytes.substr(0, 3), Bytes({7, 0x00, 0x01}));
  EXPECT_EQ(bytes.substr(3, 3), Bytes({7, 0x08, 0x00}));
  EXPECT_EQ(bytes.substr(6, 3), Bytes({7, 0x00, 0x00}));
}

TEST_F(ColumnPortTest, EightUsedPositionsGiveTwoBytesAColumn) {
  Start({}, organtest::FirstNotes(8));
  SetNote(1, 47, 7);
  tune::ClockTicks(1) = 33;
  tune::LoadWorkBar(1);
  organ::PlayBar(1);
  const std::string bytes = PortBytes();
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(bytes.substr(94), Bytes({33, 0x80}));
  for (size_t i = 0; i < bytes.size(); i += 2) EXPECT_EQ(bytes[i], 33) << i;
}

TEST_F(ColumnPortTest, BarOnTenPortBytesIs528BytesWithItsTicksInFront) {
  Start({}, organtest::FirstNotes(80));
  ASSERT_EQ(N(), 10);
  tune::ClockTicks(5) = 7;
  tune::ClockTicks(6) = 99;  // another bar's ticks are not used
  tune::LoadWorkBar(5);
  organ::PlayBar(5);
  const std::string bytes = PortBytes();
  ASSERT_EQ(bytes.size(), 528u);
  for (size_t i = 0; i < bytes.size(); i += 11) EXPECT_EQ(bytes[i], 7) << i;
}

TEST_F(ColumnPortTest, PlaysTheWorkBarAsItStandsNotTheStoredBar) {
  Start({}, organtest::FirstNotes(8));
  SetNote(2, 0, 0);
  tune::LoadWorkBar(2);
  tune::gWorkBar[0][0] = 0x02;  // an edit not stored
  tune::gWorkBar[tune::kLegendColumn][0] = 0xFF;
  organ::PlayBar(2);
  const std::string bytes = PortBytes();
  ASSERT_EQ(bytes.size(), 96u);  // the legend column is never played
  EXPECT_EQ(bytes.substr(0, 2), Bytes({7, 0x02}));
}

TEST_F(ColumnPortTest, StopAndLeadInOnThreePortBytes) {
  Start({}, organtest::FirstNotes(20));
  ASSERT_EQ(N(), 3);
  organ::SendStop();
  organ::SendLeadIn();
  EXPECT_EQ(PortBytes(), Bytes({1, 0, 0, 0, 10, 0, 0, 0}));
}

// As the staff reads them: position 41 is middle C, p is MIDI 101 - p.
TEST_F(ColumnPortTest, KeyFramePosition41IsMiddleCAndControlsAreSilent) {
  // Notes 39 to 43 with 42 missing, and two controls.
  Start({}, {39, 40, 41, 43, 150, 160});
  const platform::OrganLayout layout = organ::PortLayout();
  EXPECT_EQ(layout.PortBytes, 1);
  const std::vector<int> expected = {62, 61, 60, 58, -1, -1, -1};
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(layout.Positions[k].Note, expected[k]) << k;
  EXPECT_EQ(layout.Positions[3].Role, platform::PositionRole::Note);
  EXPECT_EQ(layout.Positions[4].Role, platform::PositionRole::Silent);
  EXPECT_EQ(layout.Positions[5].Role, platform::PositionRole::Silent);
  // Without a midi key of their own MIDI out sounds them as they are: silent.
  EXPECT_FALSE(platform::MidiMapped(layout.Positions[4]));
  EXPECT_FALSE(platform::MidiMapped(layout.Positions[5]));
}

}  // namespace

namespace {

// The virtual organ's word that it plays silently goes on the graphics
// screen's bottom line once, where template printing says how it stands.
TEST_F(ColumnPortTest, ASilentVirtualOrganSaysSoOnceOnTheBottomLine) {
  Start({}, organtest::FirstNotes(8), false);
  platform::NoteOrganSilence("no audio device");
  organ::SendLeadIn();
  const std::string said = "The virtual organ plays silently: no audio device";
  EXPECT_EQ(testsupport::ScreenText(0, 29, 79), said + std::string(79 - said.size(), ' '));
  EXPECT_EQ(testsupport::ScreenAttr(0, 29), 14);
  screen::WriteAt(std::string(79, ' '), 0, 29, 0);
  organ::SendStop();
  EXPECT_EQ(testsupport::ScreenText(0, 29, 79), std::string(79, ' '));  // once
  EXPECT_EQ(platform::TakeOrganNotice(), "");
}

TEST_F(ColumnPortTest, OnTheTextScreenTheNoticeIsNotWritten) {
  Start({}, organtest::FirstNotes(8), false);
  platform::RestoreCrtMode();
  platform::NoteOrganSilence("no audio device");
  organ::SendLeadIn();
  EXPECT_EQ(testsupport::ScreenText(0, 24, 20), std::string(20, ' '));
  EXPECT_EQ(platform::TakeOrganNotice(), "");
}

}  // namespace
