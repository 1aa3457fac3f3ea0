// SPDX-License-Identifier: GPL-2.0-or-later
// Loading and saving Midiconv.set.
#include <algorithm>
#include <array>

#include "midi/midi_settings.h"
#include "platform/dos_files.h"

namespace midi {

void LoadMidiSettings() {
  gMidiSettings = MidiSettings{};
  platform::DosFile file;
  platform::OpenRead(file, kSettingsFileName);
  if (platform::TakeIoCode() != 0) {
    gMidiSettings.MidiColumnBytes = kDefaultColumnBytes;
    gMidiSettings.Reserved = kDefaultReserved;
    return;
  }
  // A longer file is read only as far as the record goes.
  const size_t size = static_cast<size_t>(platform::FileSize(file));
  std::array<uint8_t, kMidiSettingsSize> bytes{};
  const size_t got = platform::ReadBytes(file, bytes.data(), std::min(size, kMidiSettingsSize));
  platform::Close(file);
  platform::TakeIoCode();
  gMidiSettings = DecodeMidiSettings(bytes.data(), got);
}

void SaveMidiSettings() {
  const auto bytes = EncodeMidiSettings(gMidiSettings);
  platform::DosFile file;
  platform::Create(file, kSettingsFileName);
  platform::WriteBytes(file, bytes.data(), bytes.size());
  platform::Close(file);
  platform::TakeIoCode();  // the settings stay in memory for the conversion that follows
}

}  // namespace midi
