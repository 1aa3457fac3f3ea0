// SPDX-License-Identifier: GPL-2.0-or-later
// The line below the editing grid (text row 29 of the graphics screen), where
// the editor says what a command did: the template's files, undo and redo,
// the virtual organ's word that it plays silently.
#pragma once
#include <string>

namespace screen {

constexpr int kBottomLineRow = 29;
// Up to the last cell but one: text into the last cell of the bottom row
// would scroll the screen.
constexpr int kBottomLineWidth = 79;

// The text as it goes on the line: padded with blanks to the width, so that
// nothing of an earlier line stays behind it; a text that is too long keeps
// its beginning and ends in "...".
std::string FitBottomLine(std::string text);
// Writes the text there in yellow.
void ShowBottomLine(const std::string& text);

}  // namespace screen
