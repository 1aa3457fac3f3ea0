// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a tune from the main menu's E, and the new-tune settings dialogs
// (two of them are also the editor's X and T).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace editor {

// The beats a bar that bar divisions 1, 2 and 3 stand for; place 0 is blank
// and cannot be chosen.
constexpr std::array<std::string_view, 4> kBarDivisionChoices = {"    ", " 3    ", " 2    ",
                                                                 " 4    "};

// The bars SetClockTicks last set "Some" of; both 0 when the program starts.
struct ClockTicksRange {
  int16_t FirstBar = 0;
  int16_t LastBar = 0;
};
extern ClockTicksRange gClockTicksRange;
void ResetClockTicksRange();

// Picks a music file or names a new one, runs the editor on it, then saves
// the music file and offers the compressed one.
void OpenTune();
void ChooseBarDivisions();  // Left and Right move, Enter or Esc keep the choice
void ChooseKey();           // likewise for the key index
void SetClockTicks();       // the clock ticks of all bars or of a run of bars

}  // namespace editor
