// The organ interface and the template printer: byte sinks on a device (a
// printer-class device does the port handshake) or on a file that collects
// the bytes.
#include "platform/ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

struct Sink {
  int fd = -1;
  bool tried = false;
};

Sink gOrgan;
Sink gPrinter;
long long gOrganBytes = 0;
long long gPrinterBytes = 0;

// Opens the sink on first use: a device as it is, a file emptied for this run.
bool Ready(Sink& sink, const std::string& path) {
  if (sink.fd >= 0) return true;
  if (sink.tried || path.empty()) return false;
  sink.tried = true;
  struct stat st {};
  bool device = stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  int flags = device ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC;
  sink.fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  return sink.fd >= 0;
}

bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

uint8_t OrganPortSend(uint8_t byte) {
  if (!Ready(gOrgan, GetOptions().organPort)) return 0x09;  // time-out and I/O error
  char c = static_cast<char>(byte);
  if (!WriteAll(gOrgan.fd, &c, 1)) return 0x09;
  ++gOrganBytes;
  return 0x90;  // not busy, selected
}

long long OrganPortBytesSent() { return gOrganBytes; }

void OpenPrinterChannel() { Ready(gPrinter, GetOptions().printer); }

int PrinterWrite(std::string_view bytes) {
  if (!Ready(gPrinter, GetOptions().printer)) return 161;
  return WriteAll(gPrinter.fd, bytes.data(), bytes.size()) ? 0 : 161;
}

void AddPrinterBytes(long long count) { gPrinterBytes += count; }
long long PrinterBytesSent() { return gPrinterBytes; }

void ClosePorts() {
  for (Sink* sink : {&gOrgan, &gPrinter}) {
    if (sink->fd >= 0) close(sink->fd);
    *sink = Sink{};
  }
  gOrganBytes = 0;
  gPrinterBytes = 0;
}

}  // namespace platform
