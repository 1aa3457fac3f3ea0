// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver: a pointer in screen pixels with buttons 1 left, 2 right,
// 4 middle, show/hide counting, set position and ranges.
#pragma once
#include <cstdint>

namespace platform {

struct MouseState {
  int x = 320;
  int y = 240;
  uint16_t buttons = 0;
  int shown = -1;  // the driver's counter: the pointer is drawn when it is 0
  int xMin = 0, xMax = 639, yMin = 0, yMax = 479;
};

MouseState& Mouse();
void ResetMouse();
void MouseShow();
void MouseHide();
void MouseRead(int& x, int& y, uint16_t& buttons);  // polls
void MouseSetPosition(int x, int y);
void MouseSetXRange(int least, int greatest);
void MouseSetYRange(int least, int greatest);
// Backends report the pointer here; the position is clamped to the ranges.
void MouseMoved(int x, int y);
void MouseButtons(uint16_t buttons);

}  // namespace platform
