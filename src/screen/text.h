// SPDX-License-Identifier: GPL-2.0-or-later
// Text at character cells with colour attributes on both screens, the
// double-line box, the border colour, the text cursor, two small text
// builders, the keyboard conventions and the mouse wrappers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

// Scan codes that follow a 0 for keys without a character.
constexpr uint8_t kF1 = 59;
constexpr uint8_t kF10 = 68;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLightShade = 176;

void WriteAt(std::string_view text, int column, int row, uint8_t attr);
void DrawBox(int left, int top, int right, int bottom, uint8_t attr);
void SetBorderColour(uint8_t colour);
std::string RepeatChar(int count, char ch);
std::string NumberText(int16_t value);  // right-aligned in 6 characters
void HideTextCursor();
void ShowTextCursor();
void ClearTextScreen();

// Keyboard: one key byte (0 then the scan code for keys without a character).
uint8_t ReadKey();
bool KeyPressed();
uint8_t UpperCase(uint8_t key);
// Takes every key that is already waiting (keys pressed ahead must not act).
void TakeWaitingKeys();
// The console line input: typed characters echoed at the cursor, Backspace
// removes the last one, Enter ends the line (returned without it).
std::string ReadLine();

void MouseShow();
void MouseHide();
void MouseRead(int& x, int& y, uint16_t& buttons);
void MouseSetPosition(int x, int y);
void MouseSetXRange(int least, int greatest);
void MouseSetYRange(int least, int greatest);

}  // namespace screen
