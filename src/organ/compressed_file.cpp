// SPDX-License-Identifier: GPL-2.0-or-later
// Compressed tune files: writing the folded records after a save, with the
// test play, and playing a file from the main menu or a group.
#include "organ/compressed_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "config/derived.h"
#include "files/file_list.h"
#include "files/file_names.h"
#include "organ/column_port.h"
#include "organ/play_clock.h"
#include "organ/run_folding.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/tune_header.h"

namespace organ {

namespace {

constexpr int kSizeTextY = 372;
constexpr int kHexX = 200;
constexpr int kDecimalX = 320;

std::string CompressedFileName() {
  return tune::gTuneName + ".asc";
}

// One key; a key without a character is taken whole (its scan code too).
uint8_t TakeKey() {
  const uint8_t key = screen::ReadKey();
  if (key == 0) screen::ReadKey();
  return key;
}

bool AnswerYes() {
  for (;;) {
    const uint8_t key = screen::UpperCase(TakeKey());
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

int RecordSize() {
  return config::gDerived.PortByteCount + 1;
}

// Reads the next record whole and sends it byte by byte: a record the file
// cannot give whole is never half sent. False after a read error (checked).
bool SendRecord(platform::DosFile& file) {
  std::array<uint8_t, 16> record{};
  const size_t size = static_cast<size_t>(RecordSize());
  platform::ReadBytes(file, record.data(), size);
  if (screen::CheckIo() != 0) return false;
  for (size_t i = 0; i < size; ++i) SendPortByte(record[i]);
  return true;
}

// The writer's test play: every record until a key is waiting (left there
// to answer the time), then the time taken and the stop column.
void TestPlay() {
  screen::WriteAt("Any Key will abort", 19, 25, 3);
  platform::DosFile file;
  platform::OpenRead(file, CompressedFileName());
  if (screen::CheckIo() != 0) return;
  const int start = SecondsOfDay();
  const long long records = platform::FileSize(file) / RecordSize();
  for (long long r = 0; r < records; ++r) {
    if (!SendRecord(file)) return;
    if (screen::KeyPressed()) break;
  }
  const int end = SecondsOfDay();
  screen::WriteAt(
      "Time in seconds = " + screen::NumberText(static_cast<int16_t>(ElapsedSeconds(start, end))),
      22, 26, 3);
  TakeKey();
  SendStop();
  platform::Close(file);
}

}  // namespace

std::string HexText(long long value) {
  std::string digits;
  for (; value > 0; value /= 16) digits.insert(digits.begin(), "0123456789ABCDEF"[value % 16]);
  return digits;
}

void SaveCompressed() {
  const int m = std::min<int>(tune::gSavedBarCount, tune::gBarStore.BarCapacity);
  if (m <= 0) return;
  screen::DrawBox(17, 20, 65, 27, 2);
  screen::WriteAt("Save in compressed form also (Y or N)", 19, 21, 15);
  const uint8_t key = TakeKey();
  if (key == 'N' || key == 'n') return;

  const std::vector<uint8_t> records = FoldRuns(m);
  // The bars are walked through the work bar; it is left holding bar m.
  tune::LoadWorkBar(m);
  {
    // Written beside the old file and put in its place only when whole.
    platform::DosFile file;
    platform::Create(file, CompressedFileName());
    if (screen::CheckIo() != 0) return;
    platform::WriteBytes(file, records.data(), records.size());
    platform::Close(file);
    if (screen::CheckIo() != 0) return;
  }
  // A new compressed file heads the list of P at once.
  std::string item = tune::gTuneName + ".ASC";
  for (char& ch : item) ch = static_cast<char>(screen::UpperCase(static_cast<uint8_t>(ch)));
  files::AddToListHead(files::kCompressedList, files::ListItemOf(item));

  screen::WriteAt("Compressed file size hexadecimal & decimal", 19, 22, 7);
  const long long size = static_cast<long long>(records.size());
  platform::OutTextXY(kHexX, kSizeTextY, HexText(size));
  platform::OutTextXY(kDecimalX, kSizeTextY, std::to_string(size));
  screen::WriteAt("Play all tune using compressed file, (Y or N)", 19, 24, 4);
  if (AnswerYes()) TestPlay();
}

uint8_t PlayTuneFile(bool groupFlag) {
  if (tune::gTuneName.empty()) return 0;
  screen::DrawBox(7, 15, 35, groupFlag ? 20 : 19, 2);
  screen::WriteAt("Press Esc to abort play", 9, 17, 2);
  if (groupFlag) screen::WriteAt("Press S to skip to next", 9, 18, 2);
  // The name comes from a list or group file, which may have been edited by hand.
  if (!files::IsTypedBaseName(tune::gTuneName)) {
    screen::ShowMessage("Invalid file name");
    return 0;
  }
  platform::DosFile file;
  platform::OpenRead(file, CompressedFileName());
  if (screen::CheckIo() != 0) return 0;

  // The whole length counts, however long the file is.
  const long long size = platform::FileSize(file);
  const long long records = size / RecordSize();
  uint8_t result = 0;
  for (long long r = 0; r < records && result == 0; ++r) {
    if (!SendRecord(file)) break;
    if (!screen::KeyPressed()) continue;
    const uint8_t key = screen::UpperCase(TakeKey());
    if (key == screen::kEsc || key == 'S') result = key;
  }
  SendStop();
  platform::Close(file);
  platform::TakeIoCode();
  if (size % RecordSize() != 0) screen::ShowMessage("This file does not fit this organ.");
  return result;
}

}  // namespace organ
