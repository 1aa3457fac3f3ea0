// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up in its order, the main menu, and shutdown.
#include "shell/program.h"

#include <cstdio>
#include <string>

#include "config/obtain_configuration.h"
#include "config/organ_config.h"
#include "files/file_list.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "screen/text.h"
#include "shell/information_page.h"
#include "shell/main_menu.h"
#include "shell/profile_problems.h"
#include "shell/start_graphics.h"
#include "tune/bar_store.h"

namespace shell {

namespace {

// The exit code when the bar store cannot hold even one bar.
constexpr int kNoRoomForBars = 4;

// Reserves the bar store; without room for one bar there is nothing to edit
// or play, so the program says so and ends.
void ReserveBarStore() {
  tune::AllocateBars();
  if (tune::gBarStore.BarCapacity > 0) return;
  const std::string text = "Not enough memory for even one bar of music.";
  screen::WriteAt(text, 2, 2, 4);
  screen::WriteAt("Press a key to end TUNEWERK.", 2, 3, 3);
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  screen::ReadKey();
  platform::CloseGraph();
  platform::Exit(kNoRoomForBars);
}

}  // namespace

void RunProgram() {
  // Until the main menu closing the window loses nothing: the configuration
  // is written only when its dialogs are done.
  platform::SetCloseEndsProgram(true);
  platform::OpenPrinterChannel();
  files::BuildFileList(files::kMusicList, "*.exp");
  files::BuildFileList(files::kCompressedList, "*.asc");
  files::BuildFileList(files::kGroupList, "*.grp");
  config::SetPrinterDefaults(config::gConfig);
  ShowInformationPage();
  screen::ClearTextScreen();
  config::ObtainConfiguration();
  LoadProfileWithMessages();
  StartGraphics();
  platform::ClearDevice();
  ReserveBarStore();
  platform::SetCloseEndsProgram(false);
  RunMainMenu();
  screen::SetBorderColour(0);
  platform::ClearDevice();
  platform::CloseGraph();
  platform::Exit(0);
}

}  // namespace shell
