// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu.
#include "shell/main_menu.h"

#include "config/organ_config.h"
#include "editor/open_tune.h"
#include "files/file_names.h"
#include "files/picker.h"
#include "midi/convert_midi.h"
#include "organ/compressed_file.h"
#include "organ/groups.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "printing/book_in_force.h"
#include "screen/document_viewer.h"
#include "screen/text.h"
#include "transfer/import_other_organ.h"
#include "tune/tune_header.h"

namespace shell {

namespace {

void DrawMainMenu() {
  platform::ClearDevice();
  screen::DrawBox(17, 2, 57, 17, 2);
  screen::WriteAt("TUNEWERK ----- Version 3.1", 23, 3, 13);
  screen::WriteAt("Configured for " + config::gConfig.ConfigName, 20, 4, 13);
  screen::DrawBox(19, 5, 55, 16, 2);
  screen::WriteAt("Press E  to Edit or create", 21, 7, 3);
  screen::WriteAt("Press P  to Play compressed files", 21, 8, 3);
  screen::WriteAt("Press M  to Make a file Group", 21, 9, 3);
  screen::WriteAt("Press G  to Play a Group of files", 21, 10, 3);
  screen::WriteAt("Press D  to read Documentation", 21, 11, 3);
  screen::WriteAt("Press Q  to quit TUNEWERK", 21, 12, 3);
  screen::WriteAt("Press C  Convert Midi music files", 21, 13, 3);
  screen::WriteAt("Press O  Import music from organ", 21, 14, 3);
  screen::WriteAt("of another configuration.", 30, 15, 3);
}

uint8_t ReadMenuKey() {
  // Here closing the window loses nothing: it is taken as Q.
  platform::SetCloseKey('Q');
  uint8_t key = screen::UpperCase(screen::ReadKey());
  platform::SetCloseKey(std::nullopt);
  return key;
}

// P: a compressed tune file to play. The pick's item names it whatever key
// ended the pick; an empty item (a placeholder, an unreadable list) plays nothing.
void PlayCompressedFile() {
  const std::string item = files::PickFromList(files::gCompressedToPlay);
  tune::gTuneName = files::BaseNameOf(item);
  if (!tune::gTuneName.empty()) organ::PlayTuneFile(false);
}

}  // namespace

void RunMainMenu() {
  for (;;) {
    DrawMainMenu();
    switch (ReadMenuKey()) {
      case 'E':
        editor::OpenTune();
        break;
      case 'P':
        PlayCompressedFile();
        break;
      case 'M':
        organ::MakeGroup();
        break;
      case 'G':
        organ::PlayGroups();
        break;
      case 'C':
        midi::ConvertMidi(printing::GapColumnsInForce);
        break;
      case 'O':
        transfer::ImportFromOtherOrgan();
        break;
      case 'D':
        screen::ShowDocument("TUNEWERK.doc", true);
        break;
      case 'Q':
        return;
      default:
        break;
    }
  }
}

}  // namespace shell
