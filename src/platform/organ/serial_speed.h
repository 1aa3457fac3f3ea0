// SPDX-License-Identifier: GPL-2.0-or-later
// The speed of a serial line, any rate the driver takes (MIDI's 31250
// included, which has no B constant): a file of its own, since the kernel's
// termios2 cannot be declared beside the C library's termios.
#pragma once
#include <string>

namespace platform {

// Sets the line of terminal fd to baud, in and out. False with the reason.
bool SetSerialSpeed(int fd, int baud, std::string& why);

}  // namespace platform
