// SPDX-License-Identifier: GPL-2.0-or-later
// The organ configuration record: which key-frame positions the organ has, how
// the staff is drawn and how templates are printed. It is also, byte for byte,
// the whole content of TUNEWERK.CON.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace config {

constexpr size_t kConfigRecordSize = 360;
constexpr int kKeyFramePositions = 192;  // 0..143 notes falling from an F, 144..191 controls
constexpr int kFirstControl = 144;
constexpr size_t kConfigTextMax = 20;

struct OrganConfig {
  std::string ConfigName;             // offset 0, up to 20 characters
  std::array<uint8_t, 24> UsedKeyMap{};  // offset 21: bit p mod 8 of byte p div 8
  uint8_t ShadowStaves = '0';         // offset 45: '0' to '3'
  int16_t KeyplateHoles = 0;          // offset 46
  int16_t HoleWidthFactor = 0;        // offset 48
  int16_t RollSpacingFactor = 0;      // offset 50
  std::string HorizontalSpacingSeq;   // offset 52
  std::string VerticalSpacingSeq;     // offset 73
  std::array<int16_t, 120> KeyPositions{};  // offset 94, entry k (1-based) at index k - 1
  uint8_t HorizontalSpacingMode = 'A';  // offset 334
  int16_t LeftMarginMark = 0;         // offset 335
  int16_t RightMarginMark = 0;        // offset 337
  std::string PrinterInitSeq;         // offset 339
};

extern OrganConfig gConfig;
void ResetConfig();  // the record of a fresh run, before any defaults

bool PositionUsed(const OrganConfig& config, int position);
void TogglePosition(OrganConfig& config, int position);

// The record in its file layout; the bytes after each text are written as zeros.
std::array<uint8_t, kConfigRecordSize> EncodeConfig(const OrganConfig& config);
// Takes the bytes there are (a short file fills only the front of the record);
// a text's length byte above 20 is taken as 20.
void DecodeConfig(const uint8_t* bytes, size_t count, OrganConfig& config);

// The printer defaults that start-up puts into the record before it is loaded.
void SetPrinterDefaults(OrganConfig& config);

}  // namespace config
