// SPDX-License-Identifier: GPL-2.0-or-later
// The template printer: the device of --printer, or TUNE.PRN.
#include "printing/template_printer.h"

#include "platform/platform.h"
#include "platform/ports.h"

namespace printing {

std::string PrinterFileName(std::string_view tuneName) {
  return std::string(tuneName) + ".PRN";
}

void OpenTemplatePrinter(TemplatePrinter& printer, std::string_view tuneName) {
  printer.pending = 0;
  printer.toFile = platform::GetOptions().printer.empty();
  if (!printer.toFile) return;
  printer.fileName = PrinterFileName(tuneName);
  platform::Create(printer.file, printer.fileName);
  printer.pending = platform::TakeIoCode();
}

int PrinterSend(TemplatePrinter& printer, std::string_view bytes) {
  if (printer.pending != 0) return printer.pending;
  if (printer.toFile) {
    platform::WriteText(printer.file, bytes);
    printer.pending = platform::TakeIoCode();
  } else {
    printer.pending = platform::PrinterWrite(bytes);
  }
  if (printer.pending == 0) platform::AddPrinterBytes(static_cast<long long>(bytes.size()));
  return printer.pending;
}

int TakePrinterCode(TemplatePrinter& printer) {
  const int code = printer.pending;
  printer.pending = 0;
  return code;
}

int CloseTemplatePrinter(TemplatePrinter& printer) {
  if (!printer.toFile || !printer.file.writing) return 0;
  platform::Close(printer.file);
  return platform::TakeIoCode();
}

}  // namespace printing
