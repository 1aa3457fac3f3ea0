// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver's state: position, buttons, show/hide counter and ranges.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace platform {

namespace {
MouseState gMouse;
}

MouseState& Mouse() { return gMouse; }
void ResetMouse() { gMouse = MouseState{}; }

void MouseShow() {
  // The driver's counter never rises above 0 (shown).
  if (gMouse.shown < 0) ++gMouse.shown;
  ++Video().changes;
}

void MouseHide() {
  --gMouse.shown;
  ++Video().changes;
}

void MouseRead(int& x, int& y, uint16_t& buttons) {
  if (!KeyWaiting()) CurrentBackend().PollPointer();
  x = gMouse.x;
  y = gMouse.y;
  buttons = gMouse.buttons;
}

void MouseMoved(int x, int y) {
  gMouse.x = std::clamp(x, gMouse.xMin, gMouse.xMax);
  gMouse.y = std::clamp(y, gMouse.yMin, gMouse.yMax);
  ++Video().changes;
}

void MouseSetPosition(int x, int y) { MouseMoved(x, y); }

void MouseButtons(uint16_t buttons) { gMouse.buttons = buttons & 7; }

void MouseSetXRange(int least, int greatest) {
  gMouse.xMin = std::min(least, greatest);
  gMouse.xMax = std::max(least, greatest);
  MouseMoved(gMouse.x, gMouse.y);
}

void MouseSetYRange(int least, int greatest) {
  gMouse.yMin = std::min(least, greatest);
  gMouse.yMax = std::max(least, greatest);
  MouseMoved(gMouse.x, gMouse.y);
}

}  // namespace platform
