// SPDX-License-Identifier: GPL-2.0-or-later
// The tune header and its 385-byte layout.
#include "tune/tune_header.h"

#include <algorithm>

namespace tune {

TuneHeader gTuneHeader;
std::string gTuneName;
int16_t gSavedBarCount = 0;

void ResetTuneHeader() {
  gTuneHeader = TuneHeader{};
  gTuneName.clear();
  gSavedBarCount = 0;
}

namespace {

constexpr size_t kTitleAt = 0;
constexpr size_t kConfigNameAt = 41;
constexpr size_t kClockTicksAt = 62;
constexpr size_t kBarDivisionsAt = 382;
constexpr size_t kAllBarsTicksAt = 383;
constexpr size_t kKeyIndexAt = 384;

void PutText(uint8_t* at, const std::string& text, size_t room) {
  const size_t n = std::min(text.size(), room);
  at[0] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, at + 1);
}

std::string TextAt(const uint8_t* at, size_t room) {
  const size_t n = std::min<size_t>(at[0], room);
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

}  // namespace

std::array<uint8_t, kTuneHeaderSize> EncodeTuneHeader(const TuneHeader& h) {
  std::array<uint8_t, kTuneHeaderSize> b{};
  PutText(&b[kTitleAt], h.Title, kTitleMax);
  PutText(&b[kConfigNameAt], h.ConfigName, kHeaderConfigNameMax);
  std::copy(h.ClockTicks.begin(), h.ClockTicks.end(), &b[kClockTicksAt]);
  b[kBarDivisionsAt] = h.BarDivisions;
  b[kAllBarsTicksAt] = h.AllBarsTicks;
  b[kKeyIndexAt] = h.KeyIndex;
  return b;
}

void DecodeTuneHeader(const uint8_t* b, TuneHeader& h) {
  h.Title = TextAt(&b[kTitleAt], kTitleMax);
  h.ConfigName = TextAt(&b[kConfigNameAt], kHeaderConfigNameMax);
  std::copy_n(&b[kClockTicksAt], kClockTicksEntries, h.ClockTicks.begin());
  h.BarDivisions = b[kBarDivisionsAt];
  h.AllBarsTicks = b[kAllBarsTicksAt];
  h.KeyIndex = b[kKeyIndexAt];
}

}  // namespace tune
