// SPDX-License-Identifier: GPL-2.0-or-later
// The printer's filled sequences, template lines and position values, from
// their inputs alone.
#include "printing/template_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "config/organ_config.h"

namespace {

using printing::CutLine;
using printing::FillHorizontalSequence;
using printing::FillVerticalSequence;
using printing::LineBytes;
using printing::PositionValue;
using printing::TemplateLine;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The printer values that start-up puts into a record.
config::OrganConfig DefaultPrinter() {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  return c;
}

struct SequenceCase {
  const char* sequence;
  bool vertical;
  int value;
  std::string expected;
};

TEST(FillSequence, PlaceholdersBecomeDecimalTextAndRawBytes) {
  const SequenceCase cases[] = {
      {"3,", true, 20, Bytes({'3', 20})},
      {"A.", true, 20, "A 20"},
      {"A.", true, 255, "A255"},
      {"X,", false, 834, Bytes({'X', 66, 3})},
      {"X,", false, 24, Bytes({'X', 24, 0})},
      {"X.", false, 24, "X    24"},
      {"X.", false, 65535, "X 65535"},
      // The comma is looked for after the full stop has been filled in.
      {",.", true, 20, Bytes({20, ' ', '2', '0'})},
      {"*.,.", false, 258, Bytes({'*', ' ', ' ', ' ', '2', '5', '8', 2, 1, '.'})},
      {"@", true, 20, "@"},
      {"", false, 300, ""},
  };
  for (const auto& c : cases) {
    const std::string got =
        c.vertical ? FillVerticalSequence(c.sequence, static_cast<int16_t>(c.value))
                   : FillHorizontalSequence(c.sequence, static_cast<uint16_t>(c.value));
    EXPECT_EQ(got, c.expected) << c.sequence << " with " << c.value;
  }
}

TEST(FillSequence, SettingsGoOutBehindAnEscape) {
  config::OrganConfig c = DefaultPrinter();
  EXPECT_EQ(printing::InitBytes(c), "");
  EXPECT_EQ(printing::VerticalBytes(c), Bytes({27, '3', 20}));
  c.PrinterInitSeq = "@";
  c.VerticalSpacingSeq = "A.";
  EXPECT_EQ(printing::InitBytes(c), Bytes({27, '@'}));
  EXPECT_EQ(printing::VerticalBytes(c), Bytes({27, 'A', ' ', '2', '0'}));
}

struct PositionCase {
  char mode;
  int i;
  int len;
  int expected;
};

TEST(PositionValue, AbsoluteAndRelativeWithTheMarginMarks) {
  const PositionCase cases[] = {
      {'A', 1, 57, 24},                      // 800 / 56 = 14.29 -> 14, + 10
      {'A', 2, 57, 39},                      // 28.57 -> 29, + 10
      {'A', 56, 57, 810},                    // the last hole: 800 + 10
      {'A', 57, 57, 834},                    // the right-hand mark: 814 + 10 + 10
      {'R', 1, 57, 24},   {'R', 2, 57, 25},  // 29 - 14 + 10
      {'R', 57, 57, 34},                     // 814 - 800 + 10 + 10
      {'A', 41, 41, 606},  // 40 used keys: the mark at 41, 586 + 10 + 10 (41 x 800 / 56 = 585.7)
      {'Q', 2, 57, 39},    // anything but R is absolute
  };
  for (const auto& c : cases) {
    config::OrganConfig cfg = DefaultPrinter();
    cfg.HorizontalSpacingMode = static_cast<uint8_t>(c.mode);
    EXPECT_EQ(PositionValue(c.i, c.len, cfg), c.expected)
        << c.mode << " i=" << c.i << " len=" << c.len;
  }
}

TEST(PositionValue, HalvesRoundAwayFromZeroAndHighBitsAreDropped) {
  config::OrganConfig cfg = DefaultPrinter();
  cfg.KeyplateHoles = 8;
  cfg.HoleWidthFactor = 4;  // i / 8 x 4 = i / 2: 0.5 -> 1, 1.5 -> 2, 2.5 -> 3
  cfg.LeftMarginMark = 0;
  cfg.RightMarginMark = 0;
  EXPECT_EQ(PositionValue(1, 9, cfg), 1);
  EXPECT_EQ(PositionValue(3, 9, cfg), 2);
  EXPECT_EQ(PositionValue(5, 9, cfg), 3);
  // A width factor read from a file is taken as it is; w keeps 16 bits.
  cfg.HoleWidthFactor = -80;
  cfg.LeftMarginMark = 5;
  EXPECT_EQ(PositionValue(1, 9, cfg), 65536 - 10 + 5);
}

// A packed column with the given used positions (1-based) sounding.
organ::ColumnBytes Packed(std::initializer_list<int> sounding) {
  organ::ColumnBytes packed{};
  for (int n : sounding) packed[(n - 1) / 8] |= static_cast<uint8_t>(1 << ((n - 1) % 8));
  return packed;
}

std::array<int16_t, 120> InOrder(int used) {
  std::array<int16_t, 120> positions{};
  for (int k = 1; k <= used; ++k) positions[k - 1] = static_cast<int16_t>(k);
  return positions;
}

TEST(TemplateLine, HoleMarksAtTheKeyPositionsOfTheSoundingKeys) {
  // Keys placed across the paper in another order than the packed one.
  std::array<int16_t, 120> positions{};
  const int16_t order[] = {3, 1, 5, 2, 4};
  for (int k = 0; k < 5; ++k) positions[k] = order[k];
  EXPECT_EQ(TemplateLine(Packed({1}), 1, 5, positions), "  0  ");
  EXPECT_EQ(TemplateLine(Packed({2, 3}), 1, 5, positions), "0   0");
  EXPECT_EQ(TemplateLine(Packed({}), 1, 5, positions), "     ");
  // A key position outside the line (read from a file unchecked) marks nothing.
  positions[3] = 0;
  positions[4] = 9;
  EXPECT_EQ(TemplateLine(Packed({4, 5}), 1, 5, positions), "     ");
  // Bits of packed bytes past the column bytes are not walked.
  EXPECT_EQ(TemplateLine(Packed({9}), 1, 12, InOrder(12)), std::string(12, ' '));
  EXPECT_EQ(TemplateLine(Packed({9}), 2, 12, InOrder(12)), "        0   ");
}

TEST(TemplateLine, TheKeyplateCutsTheLineAndTheRightHandMarkFollows) {
  // 60 used keys on 56 holes: keys 57 to 60 are not printed.
  const std::string sixty = TemplateLine(Packed({1, 56, 57, 60}), 8, 60, InOrder(60));
  const std::string cut = CutLine(sixty, 56);
  ASSERT_EQ(cut.size(), 57u);
  EXPECT_EQ(cut[0], '0');
  EXPECT_EQ(cut[55], '0');
  EXPECT_EQ(cut.substr(1, 54), std::string(54, ' '));
  EXPECT_EQ(cut[56], '.');
  // 40 used keys on 56 holes: the line has 40 positions, the mark takes 41.
  const std::string forty = CutLine(TemplateLine(Packed({40}), 5, 40, InOrder(40)), 56);
  EXPECT_EQ(forty, std::string(39, ' ') + "0.");
}

TEST(LineBytes, DefaultSettingsLineOfFiftySixPositions) {
  const config::OrganConfig cfg = DefaultPrinter();
  const std::string cut = CutLine(TemplateLine(Packed({2}), 7, 56, InOrder(56)), 56);
  const std::string bytes = LineBytes(cut, cfg);
  ASSERT_EQ(bytes.size(), 1 + 57 * 5 + 2u);
  EXPECT_EQ(bytes.substr(0, 11), Bytes({'.', 27, 'X', 24, 0, ' ', 27, 'X', 39, 0, '0'}));
  EXPECT_EQ(bytes.substr(bytes.size() - 7), Bytes({27, 'X', 66, 3, '.', 13, 10}));
}

TEST(LineBytes, AnEmptyColumnPrintsBothMarksAndBlanks) {
  config::OrganConfig cfg = DefaultPrinter();
  cfg.HorizontalSpacingSeq = "";  // only the escape characters stay
  const std::string cut = CutLine(TemplateLine(Packed({}), 1, 5, InOrder(5)), 56);
  EXPECT_EQ(LineBytes(cut, cfg),
            Bytes({'.', 27, ' ', 27, ' ', 27, ' ', 27, ' ', 27, ' ', 27, '.', 13, 10}));
}

}  // namespace
