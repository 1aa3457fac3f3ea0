// SPDX-License-Identifier: GPL-2.0-or-later
// Screen text, boxes and the keyboard conventions over the platform's
// video service, keyboard and mouse driver.
#include "screen/text.h"

#include <cctype>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace screen {

void WriteAt(std::string_view text, int column, int row, uint8_t attr) {
  // At most 255 characters, as the system's texts hold.
  if (text.size() > 255) text = text.substr(0, 255);
  platform::BiosWriteString(text, column, row, attr);
}

void DrawBox(int left, int top, int right, int bottom, uint8_t attr) {
  const int inside = right - left - 1;
  auto line = [inside](char first, char fill, char last) {
    std::string text(1, first);
    text += RepeatChar(inside, fill);
    text += last;
    return text;
  };
  WriteAt(line('\xC9', '\xCD', '\xBB'), left, top, attr);
  WriteAt(line('\xC8', '\xCD', '\xBC'), left, bottom, attr);
  const std::string side = line('\xBA', ' ', '\xBA');
  for (int i = 1; i <= bottom - top - 1; ++i) WriteAt(side, left, top + i, attr);
}

void SetBorderColour(uint8_t colour) { platform::BiosSetBorder(colour); }

std::string RepeatChar(int count, char ch) {
  return count > 0 ? std::string(static_cast<size_t>(count), ch) : std::string();
}

std::string NumberText(int16_t value) {
  std::string digits = std::to_string(value);
  return digits.size() >= 6 ? digits : std::string(6 - digits.size(), ' ') + digits;
}

void HideTextCursor() { platform::BiosSetCursorShape(0x2000); }
void ShowTextCursor() { platform::BiosSetCursorShape(0x0607); }
void ClearTextScreen() { platform::ClearTextScreen(); }

uint8_t ReadKey() { return platform::ReadKey(); }
bool KeyPressed() { return platform::KeyPressed(); }

uint8_t UpperCase(uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

void TakeWaitingKeys() { platform::FlushKeys(); }

std::string ReadLine() {
  constexpr size_t kLineMax = 127;  // what the console line buffer holds
  std::string line;
  for (;;) {
    uint8_t key = platform::ReadKey();
    if (key == kEnter) return line;
    if (key == 0) {
      platform::ReadKey();  // keys without a character do nothing here
      continue;
    }
    int column, row;
    platform::BiosCursor(column, row);
    if (key == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      if (column > 0) --column;
      platform::BiosWriteString(" ", column, row, 15);
      platform::BiosSetCursor(column, row);
      continue;
    }
    if (key < 32 || line.size() >= kLineMax) continue;
    line += static_cast<char>(key);
    platform::BiosWriteString(std::string(1, static_cast<char>(key)), column, row, 15);
  }
}

void MouseShow() { platform::MouseShow(); }
void MouseHide() { platform::MouseHide(); }
void MouseRead(int& x, int& y, uint16_t& buttons) { platform::MouseRead(x, y, buttons); }
void MouseSetPosition(int x, int y) { platform::MouseSetPosition(x, y); }
void MouseSetXRange(int least, int greatest) { platform::MouseSetXRange(least, greatest); }
void MouseSetYRange(int least, int greatest) { platform::MouseSetYRange(least, greatest); }

}  // namespace screen
