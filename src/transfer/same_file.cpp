// SPDX-License-Identifier: GPL-2.0-or-later
// Telling whether two names lead to the same file.
#include "transfer/same_file.h"

#include "platform/dos_files.h"

namespace transfer {

std::string PathOf(std::string_view dosName) {
  platform::DosFile file;
  platform::OpenRead(file, dosName);
  std::string path = file.path;
  platform::Close(file);
  if (platform::TakeIoCode() != 0) return "";
  return path;
}

bool SameFile(const std::string& a, const std::string& b) { return platform::SameFile(a, b); }

}  // namespace transfer
