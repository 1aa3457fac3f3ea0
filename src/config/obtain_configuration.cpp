// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration step of start-up.
#include "config/obtain_configuration.h"

#include "config/config_file.h"
#include "config/derived.h"
#include "config/dialogs.h"
#include "config/organ_config.h"
#include "platform/platform.h"

namespace config {

void ObtainConfiguration() {
  gConfig.ConfigName = "Not Named";
  const bool missing = LoadConfiguration() != 0;
  // Any argument of the system's own asks for the dialogs. A record that
  // cannot be filed is still this run's configuration.
  if (missing || platform::SystemArgCount() > 0) {
    RunConfigurationDialogs();
    SaveConfiguration();
  }
  CountConfiguration();
  DeriveTables();
}

}  // namespace config
