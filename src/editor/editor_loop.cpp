// SPDX-License-Identifier: GPL-2.0-or-later
// The editor loop. Over the grid the pointer is the yellow cursor, drawn
// into the picture on the cell under the pointer with the pixels below it
// saved and put back when it moves; over the top strip the ordinary pointer
// shows. A click acts when every button is up again, with every button that
// was down during the press. Keys are looked at between clicks.
#include "editor/editor_loop.h"

#include <algorithm>

#include "editor/editing_screen.h"
#include "editor/editor_commands.h"
#include "editor/editor_state.h"
#include "editor/note_entry.h"
#include "editor/top_strip.h"
#include "editor/undo_keys.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace editor {

using namespace tune;

namespace {

// A key has been read into the keyboard queue. Waiting loops on the mouse end
// on it: the mouse is not polled while a key is waiting.
bool KeyWaiting() {
  return platform::KeyWaiting();
}

// The pointer is shown or hidden once, however many times the loop passes.
void HidePointer() {
  if (platform::Mouse().shown >= 0) screen::MouseHide();
}
void ShowPointer() {
  while (platform::Mouse().shown < 0) screen::MouseShow();
}

// Shows the cursor on the cell under the pointer until the pointer leaves the
// cell, a button goes down or a key is waiting; then the picture is as before.
void HoverCell() {
  HidePointer();
  const int x = gPointer.X, y = gPointer.Y;
  const platform::Image saved = platform::GetImage(x, y, x + 12, y + 8);
  platform::PutImage(x, y, gGlyphs.Cursor, platform::PutMode::Or);
  do {
    SnapPointer();
  } while (gPointer.X == x && gPointer.Y == y && gPointer.Buttons == 0 && !KeyWaiting());
  platform::PutImage(x, y, saved, platform::PutMode::Copy);
}

// Until a button goes down or a key is waiting.
void WaitForPress() {
  while (gPointer.Buttons == 0 && !KeyWaiting()) {
    if (gPointer.Step >= 0) {
      HoverCell();  // leaves the pointer state as it last read it
    } else {
      ShowPointer();
      SnapPointer();
    }
  }
}

// Until every button is up; the buttons of the whole press.
uint16_t WaitForRelease() {
  uint16_t buttons = gPointer.Buttons;
  while (gPointer.Buttons != 0 && !KeyWaiting()) {
    SnapPointer();
    buttons = std::max(buttons, gPointer.Buttons);
  }
  return buttons;
}

void ReleasedOnGrid(uint16_t buttons) {
  AsOneStep(ChangeReach::WorkBar, "notes",
            [buttons] { ClickCell(gPointer.X, gPointer.Step, buttons); });
  // Setting notes only adds glyphs; anything else may take some away.
  if (buttons != kEditSet) DrawEditingScreen();
  DrawNotes();
}

void ReleasedOnStrip() {
  const int x = gPointer.X;
  if (x <= 260 || (x >= 417 && x <= 476)) {
    StripClick();
  } else if (x >= 285 && x <= 391) {
    GoToBar(x);
  }
}

}  // namespace

void SnapPointer() {
  int x = 0, y = 0;
  uint16_t buttons = 0;
  screen::MouseRead(x, y, buttons);
  gPointer.Buttons = buttons;
  const int h = StepHeight();
  if (y < 2 * h) {
    gPointer.Step = -1;
    gPointer.X = x;
    gPointer.Y = y;
    return;
  }
  const int column = std::clamp((x - kGridLeft) / kColumnWidth, 0, kBarColumns - 1);
  gPointer.X = kGridLeft + kColumnWidth * column;
  gPointer.Step = y / h - 2;
  gPointer.Y = 24 + h * (gPointer.Step - 1);
}

void EditTune() {
  gEditor.HasLastKey = false;
  gEditor.LastKeyExtended = false;
  gPointer = PointerState{};
  ClearEditHistory();  // the history is the one of this run of the editor
  if (!gGlyphs.Made) MakeGlyphs();
  // The border shows the entry mode, which a tune keeps from the one before.
  screen::SetBorderColour(ModeBorderColour(gEditor.EntryMode));
  gCurrentBar = static_cast<int16_t>(std::clamp<int>(gCurrentBar, 1, gBarStore.BarCapacity));
  LoadWorkBar(gCurrentBar);
  RedrawEditingScreen();
  for (;;) {
    SnapPointer();
    // A press that began before (in a command, or the click just handled) does not count.
    while (gPointer.Buttons != 0 && !KeyWaiting()) SnapPointer();
    WaitForPress();
    const uint16_t buttons = WaitForRelease();
    HidePointer();
    if (KeyWaiting()) {
      EditorCommand();
    } else if (gPointer.Step >= 0 && gPointer.Step <= 100) {
      ReleasedOnGrid(buttons);
    } else if (gPointer.Step == -1) {
      ReleasedOnStrip();
    }
    if (LastKeyIsEsc()) {
      StoreWorkBar(gCurrentBar);
      ClearEditHistory();
      return;
    }
  }
}

}  // namespace editor
