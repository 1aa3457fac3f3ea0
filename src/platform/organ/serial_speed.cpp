// SPDX-License-Identifier: GPL-2.0-or-later
// A serial line's speed through termios2 and BOTHER, which take the rate
// as a number.
#include "platform/organ/serial_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool SetSerialSpeed(int fd, int baud, std::string& why) {
  termios2 line{};
  if (ioctl(fd, TCGETS2, &line) != 0) {
    why = std::strerror(errno);
    return false;
  }
  line.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  line.c_ospeed = static_cast<speed_t>(baud);
  line.c_ispeed = static_cast<speed_t>(baud);
  if (ioctl(fd, TCSETS2, &line) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // A driver that cannot make the rate takes the nearest it can; one far
  // off would garble every byte.
  if (ioctl(fd, TCGETS2, &line) == 0 && line.c_ospeed != static_cast<speed_t>(baud)) {
    why = "the line takes " + std::to_string(line.c_ospeed) + " baud, not " + std::to_string(baud);
    return false;
  }
  return true;
}

}  // namespace platform
