// SPDX-License-Identifier: GPL-2.0-or-later
// The tune held in memory besides its bars: the 385-byte header of a music
// file (title, configuration name, clock ticks of every bar, bar divisions,
// all-bars ticks, key), the tune name and the saved bar count.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tune {

constexpr size_t kTuneHeaderSize = 385;
constexpr size_t kTitleMax = 40;
constexpr size_t kHeaderConfigNameMax = 20;
constexpr int kClockTicksEntries = 320;  // bars 1 to 320, whatever the bar capacity
constexpr uint8_t kDefaultClockTicks = 7;
constexpr int kMaxClockTicks = 100;  // the most a bar may take, as the editor asks it
constexpr size_t kTuneNameMax = 8;

struct TuneHeader {
  std::string Title;                                   // offset 0 (length), 1 (40 characters)
  std::string ConfigName;                              // offset 41 (length), 42 (20 characters)
  std::array<uint8_t, kClockTicksEntries> ClockTicks;  // offset 62: entry i is bar i + 1
  uint8_t BarDivisions = 1;  // offset 382: 1, 2 or 3 = 3, 2 or 4 beats a bar
  uint8_t AllBarsTicks = 0;  // offset 383: the value last given to all bars at once
  uint8_t KeyIndex = 0;      // offset 384: 0 to 9

  TuneHeader() { ClockTicks.fill(kDefaultClockTicks); }
};

extern TuneHeader gTuneHeader;
extern std::string gTuneName;   // the music file's base name, at most 8 characters
extern int16_t gSavedBarCount;  // bars the last save wrote; 0 when nothing was saved
void ResetTuneHeader();         // header, tune name and saved bar count of a fresh run

// The header in its file layout; the bytes after each text are zeros.
std::array<uint8_t, kTuneHeaderSize> EncodeTuneHeader(const TuneHeader& header);
// From the 385 bytes of a file; a text's length byte above its room is taken
// as the room.
void DecodeTuneHeader(const uint8_t* bytes, TuneHeader& header);

}  // namespace tune
