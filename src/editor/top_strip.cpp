// SPDX-License-Identifier: GPL-2.0-or-later
// Clicks on the top strip and bar navigation.
#include "editor/top_strip.h"

#include <algorithm>

#include "editor/editing_screen.h"
#include "editor/editor_state.h"
#include "platform/mouse.h"
#include "screen/text.h"
#include "tune/bar_store.h"

namespace editor {

using namespace tune;

uint8_t ModeBorderColour(uint8_t mode) {
  constexpr uint8_t kColours[4] = {2, 5, 7, 3};
  return kColours[mode & 3];
}

void SetEntryMode(uint8_t mode) {
  gEditor.EntryMode = mode & 3;
  screen::SetBorderColour(ModeBorderColour(gEditor.EntryMode));
}

void StripClick() {
  // The pointer as the driver has it now. It is not polled again: the button
  // has just been let go where the pointer is.
  const platform::MouseState& mouse = platform::Mouse();
  gPointer.X = mouse.x;
  gPointer.Y = mouse.y;
  gPointer.Buttons = mouse.buttons;
  const int x = gPointer.X;
  if (x < 261) {
    // The digit under the pointer is the number of columns a click covers:
    // "2" at text column 4 gives 1 extra column, the last "6" 15.
    gEditor.NoteLength = static_cast<uint8_t>(std::clamp(x / 16 - 1, 0, 15));
  } else if (x > 417 && x < 476) {
    SetEntryMode(static_cast<uint8_t>((x - 416) / 16));
  }
}

void GoToBar(int where) {
  const int capacity = gBarStore.BarCapacity;
  StoreWorkBar(gCurrentBar);
  int bar = gCurrentBar;
  if (where >= 285 && where <= 294) {
    bar = 1;
  } else if (where >= 295 && where <= 325) {
    // The farther left of "PAN", the farther back: up to 26 bars; 322 to 325
    // go forward 1 to 4.
    bar = std::clamp(bar - (321 - where), 1, capacity);
  } else if (where >= 350 && where <= 381) {
    bar = std::min(bar + (where - 345), capacity);
  } else if (where >= 382 && where <= 390) {
    bar = std::max(LastUsedBar(), 1);
  } else if (where == kPreviousBar) {
    if (bar > 1) --bar;
  } else if (where == kNextBar) {
    if (bar < capacity) ++bar;
  }
  gCurrentBar = static_cast<int16_t>(bar);
  LoadWorkBar(gCurrentBar);
  gEditor.EntryMode = kModeKey;
  RedrawEditingScreen();
  screen::SetBorderColour(ModeBorderColour(kModeKey));
}

}  // namespace editor
