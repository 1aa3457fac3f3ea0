// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a MIDI file whole.
#include "midi/midi_file.h"

#include <string>

#include "platform/dos_files.h"

namespace midi {

bool ReadFileBytes(std::string_view fileName, std::vector<uint8_t>& bytes) {
  bytes.clear();
  platform::DosFile file;
  platform::OpenRead(file, fileName);
  const long long size = platform::FileSize(file);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    platform::ReadBytes(file, bytes.data(), bytes.size());
  }
  platform::Close(file);
  const int code = platform::TakeIoCode();
  if (code == 0) return true;
  bytes.clear();
  platform::SetIoCode(code);
  return false;
}

bool OpenMidiFile(std::string_view baseName, std::vector<uint8_t>& bytes) {
  return ReadFileBytes(std::string(baseName) + ".mid", bytes);
}

}  // namespace midi
