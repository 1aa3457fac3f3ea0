// SPDX-License-Identifier: GPL-2.0-or-later
// The red message box and the file-error texts: after every file operation
// that can fail, the caller asks CheckIo.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

std::string IoErrorText(int code);
void ShowMessage(std::string_view text);  // the box over rows 22 to 24, and a new key
int CheckIo();  // the last file operation's code (taken and cleared); its text shown when not 0

}  // namespace screen
