// SPDX-License-Identifier: GPL-2.0-or-later
// Playing bars from the bar store on the organ.
#include "organ/play_bars.h"

#include <string>

#include "organ/column_port.h"
#include "organ/play_clock.h"
#include "screen/text.h"
#include "tune/bar_store.h"

namespace organ {

namespace {

constexpr int kBarNumberChars = 6;

// A bar number as the user typed it: optional leading blanks, a sign and
// decimal digits, within a signed 16-bit number. False for anything else,
// the empty text included.
bool ParseBarNumber(const std::string& text, int& value) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size()) return false;
  long number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
    if (number > 32768) return false;
  }
  if (negative) number = -number;
  if (number > 32767) return false;
  value = static_cast<int>(number);
  return true;
}

// The line typed at the cursor left after a blank at (column, row).
bool AskBarNumber(int column, int row, int& value) {
  screen::WriteAt(" ", column, row, 0);
  return ParseBarNumber(screen::ReadLine().substr(0, kBarNumberChars), value);
}

}  // namespace

void PlayRange() {
  screen::DrawBox(9, 9, 38, 15, 2);
  screen::WriteAt("Play from bar number..?    ", 11, 10, 2);
  screen::WriteAt("To bar number.........?    ", 11, 11, 2);
  int from = 0, to = 0;
  const bool fromRead = AskBarNumber(32, 10, from);
  const bool toRead = AskBarNumber(32, 11, to);
  if (to > tune::gBarStore.BarCapacity) to = tune::gBarStore.BarCapacity;
  if (!fromRead || !toRead || from < 1 || to < from) {
    screen::WriteAt("Can`t do that. Press a key.", 11, 12, 5);
    screen::ReadKey();
    screen::TakeWaitingKeys();
    return;
  }

  screen::WriteAt("Any key aborts this play", 11, 13, 5);
  const int start = SecondsOfDay();
  SendLeadIn();
  for (int bar = from;; ++bar) {
    screen::WriteAt(screen::NumberText(static_cast<int16_t>(bar)), 14, 12, 15);
    tune::LoadWorkBar(bar);
    PlayBar(bar);
    if (bar + 1 > to || screen::KeyPressed()) break;
  }
  // The key that stopped the play is thrown away.
  screen::TakeWaitingKeys();
  SendStop();
  const int end = SecondsOfDay();
  screen::WriteAt("Time in secs = " +
                      screen::NumberText(static_cast<int16_t>(ElapsedSeconds(start, end))) + "    ",
                  11, 13, 3);
  screen::WriteAt("Press a key to continue", 11, 14, 3);
  screen::ReadKey();
  screen::TakeWaitingKeys();
}

void PlayBarsFromCurrent(int k) {
  tune::StoreWorkBar(tune::gCurrentBar);
  SendLeadIn();
  for (int i = 0; i < k; ++i) {
    const int bar = tune::gCurrentBar + i;
    if (bar > tune::gBarStore.BarCapacity) break;
    tune::LoadWorkBar(bar);
    PlayBar(bar);
    if (screen::KeyPressed()) break;
  }
}

void RepeatCurrentBar() {
  do {
    PlayBar(tune::gCurrentBar);
  } while (!screen::KeyPressed());
  SendStop();
  screen::TakeWaitingKeys();
}

}  // namespace organ
