// SPDX-License-Identifier: GPL-2.0-or-later
// The organ configuration record's file layout.
#include <gtest/gtest.h>

#include "config/organ_config.h"

namespace {

config::OrganConfig Sample() {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.ConfigName = "Twelve chars";
  c.UsedKeyMap[3] = 1;
  c.UsedKeyMap[18] = 0x81;
  c.ShadowStaves = '2';
  c.KeyplateHoles = 120;
  c.HoleWidthFactor = 6000;
  c.RollSpacingFactor = 255;
  c.PrinterInitSeq = "@";
  c.KeyPositions[0] = 3;
  c.KeyPositions[119] = -2;
  c.HorizontalSpacingMode = 'R';
  c.LeftMarginMark = 250;
  c.RightMarginMark = 1;
  return c;
}

TEST(OrganConfig, FieldsAtTheirOffsets) {
  const auto b = config::EncodeConfig(Sample());
  ASSERT_EQ(b.size(), 360u);
  EXPECT_EQ(b[0], 12);  // name length, then its characters
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 13), "Twelve chars");
  for (int i = 13; i < 21; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[21 + 3], 1);
  EXPECT_EQ(b[21 + 18], 0x81);
  EXPECT_EQ(b[45], '2');
  EXPECT_EQ(b[46], 120);
  EXPECT_EQ(b[47], 0);
  EXPECT_EQ(b[48] | (b[49] << 8), 6000);
  EXPECT_EQ(b[50], 255);
  EXPECT_EQ(b[52], 2);
  EXPECT_EQ(b[53], 'X');
  EXPECT_EQ(b[54], ',');
  EXPECT_EQ(b[73], 2);
  EXPECT_EQ(b[74], '3');
  EXPECT_EQ(b[94], 3);
  EXPECT_EQ(b[94 + 238], 0xFE);  // -2, low byte first
  EXPECT_EQ(b[94 + 239], 0xFF);
  EXPECT_EQ(b[334], 'R');
  EXPECT_EQ(b[335], 250);
  EXPECT_EQ(b[337], 1);
  EXPECT_EQ(b[339], 1);
  EXPECT_EQ(b[340], '@');
}

TEST(OrganConfig, RoundTripGivesTheIdenticalRecord) {
  const auto bytes = config::EncodeConfig(Sample());
  config::OrganConfig read;
  config::DecodeConfig(bytes.data(), bytes.size(), read);
  EXPECT_EQ(config::EncodeConfig(read), bytes);
  EXPECT_EQ(read.ConfigName, "Twelve chars");
  EXPECT_EQ(read.KeyPositions[119], -2);
}

TEST(OrganConfig, ByteThreeOneIsPosition24) {
  config::OrganConfig c;
  c.UsedKeyMap[3] = 1;
  int used = 0;
  for (int p = 0; p < config::kKeyFramePositions; ++p)
    if (config::PositionUsed(c, p)) {
      EXPECT_EQ(p, 24);
      ++used;
    }
  EXPECT_EQ(used, 1);
}

TEST(OrganConfig, ShortFileFillsOnlyTheFront) {
  auto bytes = config::EncodeConfig(Sample());
  config::OrganConfig read;
  config::SetPrinterDefaults(read);
  read.ConfigName = "Not Named";
  config::DecodeConfig(bytes.data(), 47, read);  // name, key map, shadow staves, half a number
  EXPECT_EQ(read.ConfigName, "Twelve chars");
  EXPECT_EQ(read.UsedKeyMap[18], 0x81);
  EXPECT_EQ(read.ShadowStaves, '2');
  EXPECT_EQ(read.KeyplateHoles, 56);  // its second byte is missing: the default stays
  EXPECT_EQ(read.HorizontalSpacingMode, 'A');
}

TEST(OrganConfig, OverlongTextLengthIsCut) {
  std::array<uint8_t, 360> bytes{};
  bytes[0] = 200;
  for (int i = 1; i <= 20; ++i) bytes[i] = 'a';
  config::OrganConfig read;
  config::DecodeConfig(bytes.data(), bytes.size(), read);
  EXPECT_EQ(read.ConfigName, std::string(20, 'a'));
}

}  // namespace
