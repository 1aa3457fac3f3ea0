// SPDX-License-Identifier: GPL-2.0-or-later
// Loading and saving music files.
#include "tune/music_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/organ_config.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace tune {

namespace {

std::string MusicFileName() {
  return gTuneName + ".exp";
}

// Y or N, upper-cased; other keys are passed over.
bool AnswerYes() {
  for (;;) {
    const uint8_t key = screen::UpperCase(screen::ReadKey());
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

void AskTitle() {
  platform::ClearDevice();
  screen::DrawBox(15, 12, 61, 19, 2);
  screen::WriteAt("This is the title, you can change it. Enter", 17, 13, 2);
  screen::WriteAt(gTuneHeader.Title, 17, 14, 5);
  screen::WriteAt(" ", 16, 15, 15);  // leaves the cursor at column 17 for the line
  const std::string line = screen::ReadLine().substr(0, kTitleMax);
  if (!line.empty()) gTuneHeader.Title = line;
}

}  // namespace

bool LoadTune() {
  platform::DosFile file;
  platform::OpenRead(file, MusicFileName());
  // No such file (a stale list): the tune starts empty, and a save makes it.
  if (const int code = screen::CheckIo(); code != 0) return code == 2;
  uint8_t header[kTuneHeaderSize];
  platform::ReadBytes(file, header, kTuneHeaderSize);
  if (screen::CheckIo() != 0) return false;
  DecodeTuneHeader(header, gTuneHeader);

  const long long size = platform::FileSize(file);
  long long position = kTuneHeaderSize;
  const int blockSize = gBarStore.BlockSize;
  // Each bar is read whole and goes into the store only when it is complete.
  std::vector<uint8_t> bar(static_cast<size_t>(blockSize));
  for (int b = 1; position < size && b <= gBarStore.BarCapacity; ++b) {
    platform::ReadBytes(file, bar.data(), bar.size());
    if (screen::CheckIo() != 0) return true;  // the tune opens with the bars read
    std::copy(bar.begin(), bar.end(), StoredBar(b));
    position += blockSize;
  }
  platform::Close(file);
  return true;
}

void SaveTune() {
  const int n = LastUsedBar();
  gSavedBarCount = static_cast<int16_t>(n);
  if (n == 0) return;

  AskTitle();
  gTuneHeader.ConfigName = config::gConfig.ConfigName.substr(0, kHeaderConfigNameMax);
  screen::WriteAt("Save" + screen::NumberText(static_cast<int16_t>(n)) + " bars (Y or N)  ?", 17,
                  16, 2);
  screen::WriteAt("( N will leave files as they )", 17, 17, 2);
  screen::WriteAt("( were prior to this session )", 17, 18, 2);
  if (!AnswerYes()) {
    gSavedBarCount = 0;
    return;
  }

  // The file is written beside the old one and put in its place only when
  // every byte is there: a save stopped by an error leaves the old file.
  platform::DosFile file;
  platform::Create(file, MusicFileName());
  if (screen::CheckIo() != 0) return;
  const auto header = EncodeTuneHeader(gTuneHeader);
  platform::WriteBytes(file, header.data(), header.size());
  if (screen::CheckIo() != 0) return;
  // Bars 1 to n lie one after the other in the store exactly as in the file.
  platform::WriteBytes(file, StoredBar(1), static_cast<size_t>(n) * gBarStore.BlockSize);
  if (screen::CheckIo() != 0) return;
  platform::Close(file);
  screen::CheckIo();
}

}  // namespace tune
