// SPDX-License-Identifier: GPL-2.0-or-later
// The top strip of the editing screen: the note-length digits, the entry-mode
// letters with the border colour that shows the mode, and the bar navigation.
#pragma once
#include <cstdint>

namespace editor {

constexpr int kPreviousBar = 1000;  // GoToBar's where for the Left arrow key
constexpr int kNextBar = 1001;      // and for the Right arrow key

// The border colour of each entry mode: K green, S magenta, N light grey, F cyan.
uint8_t ModeBorderColour(uint8_t mode);
void SetEntryMode(uint8_t mode);  // the mode and the border colour that shows it

// A click released on the note-length digits or the mode letters.
void StripClick();

// where: a click's x on the navigation (285 to 391), or kPreviousBar or
// kNextBar. Stores the work bar, moves the current bar, loads it, sets mode K
// and redraws.
void GoToBar(int where);

}  // namespace editor
