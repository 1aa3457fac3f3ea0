// Start-up in its order, the main menu, and shutdown.
#include "shell/program.h"

#include "config/obtain_configuration.h"
#include "config/organ_config.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/ports.h"
#include "screen/text.h"
#include "shell/information_page.h"
#include "shell/main_menu.h"
#include "shell/start_graphics.h"

namespace shell {

void RunProgram() {
  platform::OpenPrinterChannel();
  config::SetPrinterDefaults(config::gConfig);
  ShowInformationPage();
  screen::ClearTextScreen();
  config::ObtainConfiguration();
  StartGraphics();
  platform::ClearDevice();
  RunMainMenu();
  screen::SetBorderColour(0);
  platform::ClearDevice();
  platform::CloseGraph();
  platform::Exit(0);
}

}  // namespace shell
