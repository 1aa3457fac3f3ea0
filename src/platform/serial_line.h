// SPDX-License-Identifier: GPL-2.0-or-later
// The serial line to a machine's controller: a terminal device opened raw at
// a speed and held by this run alone, read a line at a time.
#pragma once
#include <string>

namespace platform {

// Sets terminal fd raw: 8 data bits, no parity, one stop bit, no flow
// control and no translation of any byte. False with the reason.
bool SetSerialRaw(int fd, std::string& why);

struct SerialLine {
  int Fd = -1;
  std::string Pending;  // bytes read after the last whole line
};

// Opens device raw at baud with an exclusive lock. Refuses (false, with the
// reason) what is not a terminal and a device another run holds; nothing is
// written to the device.
bool OpenSerialLine(const std::string& device, int baud, SerialLine& line, std::string& why);

// Every byte written, or false when the device is gone.
bool WriteSerial(SerialLine& line, const std::string& bytes);

enum class SerialRead { Line, Timeout, Lost };

// A whole line (its CR and LF taken off) within timeoutMs. A signal ends the
// wait early as a Timeout, so that the caller can look at what it asked.
SerialRead ReadSerialLine(SerialLine& line, int timeoutMs, std::string& text);

// Gives the device back to other programs.
void CloseSerialLine(SerialLine& line);

}  // namespace platform
