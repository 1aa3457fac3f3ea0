// SPDX-License-Identifier: GPL-2.0-or-later
// Messages and file-error texts.
#include "screen/messages.h"

#include <cstdio>

#include "platform/dos_files.h"
#include "screen/text.h"

namespace screen {

std::string IoErrorText(int code) {
  switch (code) {
    case 2: return "File not found.";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 6: return "Invalid file handle";
    case 8: return "Out of memory";
    case 12: return "Invalid file access code";
    case 15: return "Invalid drive number";
    case 16: return "Cannot remove current directory";
    case 17: return "Cannot rename across drives";
    case 100: return "Disc read error 100";
    case 101: return "Disc write error 101";
    case 102: return "File not assigned";
    case 103: return "File not open 103";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 152: return "Drive not ready";
    case 159: return "Printer out of paper";
    case 160: return "Device read error 160";
    case 161: return "Device write error 161";
    default: {
      char number[8];
      std::snprintf(number, sizeof number, "%4d", code);
      return std::string("Unknown I/O error # ") + number;
    }
  }
}

void ShowMessage(std::string_view text) {
  if (text.size() > 80) text = text.substr(0, 80);
  const int n = static_cast<int>(text.size());
  DrawBox(0, 22, n + 26, 24, 4);
  WriteAt(std::string(text) + " Press a key to continue", 2, 23, 3);
  TakeWaitingKeys();
  // The whole key: an arrow's scan code left behind would be read as a letter
  // by whatever comes next (Down, 80, as the main menu's "P").
  if (ReadKey() == 0) ReadKey();
}

int CheckIo() {
  int code = platform::TakeIoCode() & 0xFF;
  if (code != 0) ShowMessage(IoErrorText(code));
  return code;
}

}  // namespace screen
