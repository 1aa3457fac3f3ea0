// SPDX-License-Identifier: GPL-2.0-or-later
// Loading the cut-file modules and collecting what they write.
#include "platform/cut/cut_writer.h"

#include "platform/cut/module/cut_module_abi.h"
#include "platform/module_loader.h"

namespace platform::cut {

namespace {

using VersionFn = int (*)();
using WriteFn = int (*)(const Drawing*, TunewerkCutSink, void*, char*, size_t);

WriteFn LoadWriter(Format format, std::string& error) {
  const char* module = format == Format::Svg ? "tunewerk-svg.so" : "tunewerk-dxf.so";
  const char* entry = format == Format::Svg ? "TunewerkWriteSvg" : "TunewerkWriteDxf";
  auto version =
      reinterpret_cast<VersionFn>(OpenModuleEntry(module, "TunewerkCutModuleVersion", error));
  if (!version) return nullptr;
  auto write = reinterpret_cast<WriteFn>(OpenModuleEntry(module, entry, error));
  if (!write) return nullptr;
  if (version() != kCutModuleVersion) {
    error = std::string("the module ") + module + " belongs to another build of the program";
    return nullptr;
  }
  return write;
}

void Collect(void* context, const unsigned char* bytes, size_t count) {
  auto& out = *static_cast<std::vector<uint8_t>*>(context);
  out.insert(out.end(), bytes, bytes + count);
}

}  // namespace

bool MakeCutFile(const Drawing& drawing, Format format, std::vector<uint8_t>& bytes,
                 std::string& error) {
  WriteFn write = LoadWriter(format, error);
  if (!write) return false;
  bytes.clear();
  char message[256] = "";
  if (write(&drawing, Collect, &bytes, message, sizeof message) != 0) {
    error = message;
    return false;
  }
  return true;
}

}  // namespace platform::cut
