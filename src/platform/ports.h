// The two devices on the first parallel port: the organ interface, which
// takes column records byte by byte, and the template printer.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// Sends one byte to the organ interface; returns the printer-service status
// byte (0x90 selected and not busy when the byte went out; bit 0 time-out,
// bit 3 I/O error when it did not).
uint8_t OrganPortSend(uint8_t byte);
long long OrganPortBytesSent();

// The printer output channel opened at start-up. Returns the DOS code of the
// write (0, or 160/161 when the device fails).
void OpenPrinterChannel();
int PrinterWrite(std::string_view bytes);

// Template output so far, to the printer device or to the file that stands in
// for it: a headless run counts it, as it counts the organ port's bytes, as a
// program at work rather than one stuck polling for keys.
void AddPrinterBytes(long long count);
long long PrinterBytesSent();

void ClosePorts();

}  // namespace platform
