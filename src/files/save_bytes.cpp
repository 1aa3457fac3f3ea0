// SPDX-License-Identifier: GPL-2.0-or-later
// A whole file written from bytes.
#include "files/save_bytes.h"

#include "platform/dos_files.h"
#include "screen/messages.h"

namespace files {

bool SaveBytes(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
  platform::DosFile file;
  platform::CreateOutput(file, name);
  platform::WriteBytes(file, bytes.data(), bytes.size());
  platform::Close(file);
  if (int code = platform::TakeIoCode()) {
    error = name + ": " + screen::IoErrorText(code);
    return false;
  }
  return true;
}

}  // namespace files
