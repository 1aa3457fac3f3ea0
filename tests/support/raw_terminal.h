// SPDX-License-Identifier: GPL-2.0-or-later
// A pseudo-terminal in raw mode: a character device that takes bytes as the
// program writes them, standing in for an organ or MIDI interface.
#pragma once
#include <pty.h>
#include <termios.h>

namespace testsupport {

// Opens it: false when there is none. The program is given name; the test
// reads what it sends from master and closes both ends when done.
inline bool OpenRawTerminal(int& master, int& slave, char (&name)[256]) {
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  return true;
}

}  // namespace testsupport
