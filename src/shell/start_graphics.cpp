// SPDX-License-Identifier: GPL-2.0-or-later
// Starting the graphics screen.
#include "shell/start_graphics.h"

#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/text.h"

namespace shell {

namespace {

// A line on the standard output, which is the text screen: at the cursor in
// light grey, then on to the start of the next row.
void WriteLineToScreen(const std::string& text) {
  int column, row;
  platform::BiosCursor(column, row);
  screen::WriteAt(text, column, row, 7);
  platform::BiosCursor(column, row);
  platform::BiosSetCursor(0, row + 1 < platform::kTextRows ? row + 1 : row);
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

void StartGraphics() {
  const int code = platform::InitGraph();
  if (code == 0) return;
  WriteLineToScreen("Graphics init error: " + platform::GraphErrorText(code));
  screen::ReadKey();
  platform::Exit(1);
}

}  // namespace shell
