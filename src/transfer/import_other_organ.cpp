// SPDX-License-Identifier: GPL-2.0-or-later
// Import from another organ: reading its configuration, the routing list,
// and the conversion of its music file.
#include "transfer/import_other_organ.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/derived.h"
#include "files/file_names.h"
#include "midi/import_name.h"
#include "midi/midi_settings.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "screen/messages.h"
#include "screen/text.h"
#include "transfer/other_organ.h"
#include "transfer/routing.h"
#include "transfer/routing_list.h"
#include "transfer/same_file.h"
#include "tune/tune_header.h"

namespace transfer {

namespace {

constexpr uint8_t kBoxColour = 7;
constexpr uint8_t kPromptColour = 2;
constexpr uint8_t kMissingColour = 133;  // blinking
constexpr int kReadError = 100;

}  // namespace

bool ReadOtherConfiguration() {
  platform::DosFile file;
  platform::OpenRead(file, kOtherConfigName);
  if (platform::TakeIoCode() != 0) {
    screen::WriteAt("Other organ`s .CON file must be in drive A.", 10, 10, kMissingColour);
    screen::ReadKey();
    return false;
  }
  std::vector<uint8_t> bytes(
      std::min<size_t>(static_cast<size_t>(platform::FileSize(file)), kOtherConfigBytes));
  platform::ReadBytes(file, bytes.data(), bytes.size());
  const std::string otherPath = file.path;
  platform::Close(file);
  platform::TakeIoCode();
  // With drive A on the working folder the "other" organ is this one, and
  // its music file would be the file that the import writes.
  if (SameFile(otherPath, PathOf(config::kConfigFileName))) {
    screen::ShowMessage("Drive A is the working folder: nothing imported.");
    return false;
  }
  const std::string why = DecodeOtherConfiguration(bytes.data(), bytes.size(), gOtherKeyMap);
  if (!why.empty()) {
    screen::ShowMessage(why);
    return false;
  }
  return true;
}

void ConvertOtherMusic() {
  screen::DrawBox(3, 1, 60, 4, kBoxColour);
  screen::WriteAt("Type Music File Name To Convert (no extension)", 5, 2, kPromptColour);
  midi::EditImportName(30, 3);
  const std::string name = files::TypedBaseName(midi::gImportName);
  const std::string inputName = "A:" + name + ".Exp";
  const std::string outputName = name + ".exp";

  platform::DosFile input;
  platform::OpenRead(input, inputName);
  // Rewritten whole: a file read only by its front is too large for that.
  if (platform::WholeSize(input) > platform::FileSize(input)) platform::SetIoCode(8);
  std::vector<uint8_t> bytes(static_cast<size_t>(platform::FileSize(input)));
  platform::ReadBytes(input, bytes.data(), bytes.size());
  const std::string inputPath = input.path;
  platform::Close(input);
  if (screen::CheckIo() != 0) return;
  if (SameFile(inputPath, PathOf(outputName))) {
    screen::ShowMessage("That file on drive A is the one to be written.");
    return;
  }
  ImportedMusic music;
  if (!ConvertOtherColumns(bytes.data(), bytes.size(), gOtherKeyMap,
                           midi::gMidiSettings.RoutingTable, config::gDerived.ColumnBytes, music)) {
    platform::SetIoCode(kReadError);  // the header reads past the end of the file
    screen::CheckIo();
    return;
  }
  tune::DecodeTuneHeader(music.Bytes.data(), tune::gTuneHeader);

  // Written beside any old file of the name, which it replaces only when
  // every byte is written.
  platform::DosFile output;
  platform::Create(output, outputName);
  platform::WriteBytes(output, music.Bytes.data(), music.Bytes.size());
  platform::Close(output);
  if (screen::CheckIo() != 0) return;
  if (music.DroppedPartialColumn)
    screen::ShowMessage("Short last column dropped; " + BarsText(music.Columns) + " kept.");
  midi::RegisterMusicFile();
}

void ImportFromOtherOrgan() {
  const bool fromGraphics =
      platform::GraphicsStarted() && platform::BiosVideoMode() != platform::kTextMode;
  const uint8_t graphMode = platform::GetGraphMode();
  if (fromGraphics) platform::RestoreCrtMode();
  screen::ClearTextScreen();
  midi::LoadMidiSettings();
  if (ReadOtherConfiguration()) {
    EditRoutingList();
    ConvertOtherMusic();
  }
  screen::ClearTextScreen();
  if (fromGraphics) platform::SetGraphMode(graphMode);
}

}  // namespace transfer
