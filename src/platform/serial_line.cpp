// SPDX-License-Identifier: GPL-2.0-or-later
// The serial line of a machine: open, lock, raw, speed, lines in and bytes out.
#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/organ/serial_speed.h"

namespace platform {

namespace {

constexpr int kWriteGiveUpMs = 5000;  // a line that takes no byte for this long is gone
constexpr size_t kLongestLine = 1024;  // a controller's line is short: more is noise

}  // namespace

// A terminal passes bytes through untouched only when raw: cooked, it would
// turn 0x0A into 0D 0A, take 0x11 and 0x13 as flow control and make 0x03 and
// 0x18 signals or line kills. No modem lines are waited for.
bool SetSerialRaw(int fd, std::string& why) {
  termios line{};
  if (tcgetattr(fd, &line) != 0) {
    why = std::string("the terminal cannot be set raw: ") + std::strerror(errno);
    return false;
  }
  cfmakeraw(&line);
  line.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS);
  line.c_cflag |= CLOCAL | CREAD;
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (tcsetattr(fd, TCSANOW, &line) != 0) {
    why = std::string("the terminal cannot be set raw: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool OpenSerialLine(const std::string& device, int baud, SerialLine& line, std::string& why) {
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISCHR(st.st_mode)) {
    why = "not a terminal: name the serial device of the controller (/dev/ttyUSB0, /dev/ttyACM0)";
    return false;
  }
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == EBUSY ? "in use by another run or program" : std::strerror(errno);
    return false;
  }
  auto fail = [&](const std::string& reason) {
    close(fd);
    why = reason;
    return false;
  };
  if (!isatty(fd))
    return fail("not a terminal: name the serial device of the controller (/dev/ttyUSB0, "
                "/dev/ttyACM0)");
  // The lock is the device's own: a second run on the same machine, under any
  // name of the device, finds it taken; TIOCEXCL keeps out other programs too.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    return fail(errno == EWOULDBLOCK ? "in use by another run or program" : std::strerror(errno));
  ioctl(fd, TIOCEXCL);
  if (std::string reason; !SetSerialRaw(fd, reason)) return fail(reason);
  if (std::string reason; !SetSerialSpeed(fd, baud, reason))
    return fail("cannot be set to " + std::to_string(baud) + " baud: " + reason);
  // What the controller said before this run is no answer to it.
  tcflush(fd, TCIOFLUSH);
  line.Fd = fd;
  line.Pending.clear();
  return true;
}

bool WriteSerial(SerialLine& line, const std::string& bytes) {
  if (line.Fd < 0) return false;
  size_t done = 0;
  int waitedMs = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(line.Fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      waitedMs = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    if (waitedMs >= kWriteGiveUpMs) return false;
    pollfd p{line.Fd, POLLOUT, 0};
    poll(&p, 1, 10);
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    waitedMs += 10;
  }
  return true;
}

SerialRead ReadSerialLine(SerialLine& line, int timeoutMs, std::string& text) {
  if (line.Fd < 0) return SerialRead::Lost;
  for (;;) {
    const size_t end = line.Pending.find_first_of("\r\n");
    if (end != std::string::npos) {
      text = line.Pending.substr(0, end);
      size_t next = end;
      while (next < line.Pending.size() && (line.Pending[next] == '\r' || line.Pending[next] == '\n'))
        ++next;
      line.Pending.erase(0, next);
      if (!text.empty()) return SerialRead::Line;
      continue;
    }
    if (line.Pending.size() > kLongestLine) line.Pending.clear();
    char buffer[256];
    const ssize_t n = read(line.Fd, buffer, sizeof buffer);
    if (n > 0) {
      line.Pending.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return SerialRead::Lost;  // hung up
    if (errno == EINTR) return SerialRead::Timeout;
    if (errno != EAGAIN) return SerialRead::Lost;
    if (timeoutMs <= 0) return SerialRead::Timeout;
    pollfd p{line.Fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0) return errno == EINTR ? SerialRead::Timeout : SerialRead::Lost;
    if (ready == 0) return SerialRead::Timeout;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN))
      return SerialRead::Lost;
    timeoutMs = 0;  // what came is read; a part line waits no longer
  }
}

void CloseSerialLine(SerialLine& line) {
  if (line.Fd < 0) return;
  ioctl(line.Fd, TIOCNXCL);
  close(line.Fd);
  line.Fd = -1;
  line.Pending.clear();
}

}  // namespace platform
