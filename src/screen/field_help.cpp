// SPDX-License-Identifier: GPL-2.0-or-later
// The field help.
#include "screen/field_help.h"

#include "platform/dos_files.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "screen/text.h"

namespace screen {

namespace {

constexpr const char* kHelpFileName = " ";
constexpr uint16_t kHelpCursorShape = 0x01FB;

// One help page, returning the topic to show next (0 ends the help). The help
// file never opens under its name, so there is no page to show; should it ever
// open, the pages are still not laid out and the help ends the same way.
int16_t ShowHelpPage(int16_t /*topic*/) {
  MouseHide();
  platform::DosFile file;
  platform::OpenRead(file, kHelpFileName);
  if (platform::TakeIoCode() != 0) return 0;  // taken here, so no later check reports it
  platform::Close(file);
  platform::TakeIoCode();
  return 0;
}

}  // namespace

void ShowHelp(int16_t topic) {
  if (topic == 0) return;
  // The pointer's place as the driver holds it: a read that polls for input
  // would let keys pressed after F1 arrive while the help is still running.
  const int x = platform::Mouse().x;
  const int y = platform::Mouse().y;
  const uint8_t page = platform::BiosActivePage();
  const bool textScreen = platform::BiosVideoMode() == platform::kTextMode;
  if (textScreen) {
    // The help is drawn on the other page, so the field's screen stays as it was.
    platform::BiosSelectPage(page == 0 ? 1 : 0);
    ClearTextScreen();
  }
  HideTextCursor();
  while (topic != 0) topic = ShowHelpPage(topic);
  platform::BiosSetCursorShape(kHelpCursorShape);
  if (textScreen) platform::BiosSelectPage(page);
  MouseSetPosition(x, y);  // the pointer stays hidden
}

}  // namespace screen
