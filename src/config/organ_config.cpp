// SPDX-License-Identifier: GPL-2.0-or-later
// The organ configuration record and its 360-byte layout.
#include "config/organ_config.h"

#include <algorithm>

namespace config {

OrganConfig gConfig;

void ResetConfig() { gConfig = OrganConfig{}; }

bool PositionUsed(const OrganConfig& config, int position) {
  if (position < 0 || position >= kKeyFramePositions) return false;
  return (config.UsedKeyMap[position / 8] >> (position % 8)) & 1;
}

void TogglePosition(OrganConfig& config, int position) {
  if (position < 0 || position >= kKeyFramePositions) return;
  config.UsedKeyMap[position / 8] ^= static_cast<uint8_t>(1u << (position % 8));
}

namespace {

void PutText(uint8_t* at, const std::string& text) {
  size_t n = std::min(text.size(), kConfigTextMax);
  at[0] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, at + 1);
}

void PutInt(uint8_t* at, int16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

// Field readers that take only what a short file holds.
struct Reader {
  const uint8_t* bytes;
  size_t count;
  bool Has(size_t offset, size_t size) const { return offset + size <= count; }
  void Text(size_t offset, std::string& text) const {
    if (!Has(offset, 1)) return;
    size_t n = std::min<size_t>(bytes[offset], kConfigTextMax);
    size_t there = std::min(n, count - offset - 1);
    text.assign(reinterpret_cast<const char*>(bytes + offset + 1), there);
    if (there < n) text.resize(there);
  }
  void Int(size_t offset, int16_t& value) const {
    if (!Has(offset, 2)) return;
    value = static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  void Byte(size_t offset, uint8_t& value) const {
    if (Has(offset, 1)) value = bytes[offset];
  }
};

}  // namespace

std::array<uint8_t, kConfigRecordSize> EncodeConfig(const OrganConfig& c) {
  std::array<uint8_t, kConfigRecordSize> b{};
  PutText(&b[0], c.ConfigName);
  std::copy(c.UsedKeyMap.begin(), c.UsedKeyMap.end(), &b[21]);
  b[45] = c.ShadowStaves;
  PutInt(&b[46], c.KeyplateHoles);
  PutInt(&b[48], c.HoleWidthFactor);
  PutInt(&b[50], c.RollSpacingFactor);
  PutText(&b[52], c.HorizontalSpacingSeq);
  PutText(&b[73], c.VerticalSpacingSeq);
  for (size_t k = 0; k < c.KeyPositions.size(); ++k) PutInt(&b[94 + 2 * k], c.KeyPositions[k]);
  b[334] = c.HorizontalSpacingMode;
  PutInt(&b[335], c.LeftMarginMark);
  PutInt(&b[337], c.RightMarginMark);
  PutText(&b[339], c.PrinterInitSeq);
  return b;
}

void DecodeConfig(const uint8_t* bytes, size_t count, OrganConfig& c) {
  Reader r{bytes, std::min(count, kConfigRecordSize)};
  r.Text(0, c.ConfigName);
  for (size_t i = 0; i < c.UsedKeyMap.size(); ++i) r.Byte(21 + i, c.UsedKeyMap[i]);
  r.Byte(45, c.ShadowStaves);
  r.Int(46, c.KeyplateHoles);
  r.Int(48, c.HoleWidthFactor);
  r.Int(50, c.RollSpacingFactor);
  r.Text(52, c.HorizontalSpacingSeq);
  r.Text(73, c.VerticalSpacingSeq);
  for (size_t k = 0; k < c.KeyPositions.size(); ++k) r.Int(94 + 2 * k, c.KeyPositions[k]);
  r.Byte(334, c.HorizontalSpacingMode);
  r.Int(335, c.LeftMarginMark);
  r.Int(337, c.RightMarginMark);
  r.Text(339, c.PrinterInitSeq);
}

void SetPrinterDefaults(OrganConfig& c) {
  c.HorizontalSpacingSeq = "X,";
  c.VerticalSpacingSeq = "3,";
  c.KeyplateHoles = 56;
  c.HoleWidthFactor = 800;
  c.RollSpacingFactor = 20;
  c.PrinterInitSeq.clear();
  c.KeyPositions.fill(0);
  c.HorizontalSpacingMode = 'A';
  c.LeftMarginMark = 10;
  c.RightMarginMark = 10;
}

}  // namespace config
