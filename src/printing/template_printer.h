// SPDX-License-Identifier: GPL-2.0-or-later
// Where a template's bytes go: the printer device given with --printer, or
// else the file TUNE.PRN in the working folder that collects them. A failed
// write leaves its code pending, and nothing more is sent until the code is
// taken, as with the printer of the old run-time library.
#pragma once
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace printing {

struct TemplatePrinter {
  bool toFile = false;
  std::string fileName;  // when toFile: the tune name + ".PRN"
  platform::DosFile file;
  int pending = 0;  // the DOS code of a failed write, until taken
};

std::string PrinterFileName(std::string_view tuneName);

// With --printer, the device; without it, TUNE.PRN created for this print.
void OpenTemplatePrinter(TemplatePrinter& printer, std::string_view tuneName);
// Sends the bytes unless a code is pending; returns the pending code (0 when
// the bytes went out).
int PrinterSend(TemplatePrinter& printer, std::string_view bytes);
int TakePrinterCode(TemplatePrinter& printer);
// Puts TUNE.PRN in place (a file whose writing failed is dropped and the old
// one stays). Returns the code of the close; 0 for the device.
int CloseTemplatePrinter(TemplatePrinter& printer);

}  // namespace printing
