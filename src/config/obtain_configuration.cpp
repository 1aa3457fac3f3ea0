// The configuration step of start-up.
#include "config/obtain_configuration.h"

#include "config/config_file.h"
#include "config/derived.h"
#include "config/organ_config.h"
#include "platform/platform.h"

namespace config {

void ObtainConfiguration() {
  gConfig.ConfigName = "Not Named";
  const bool missing = LoadConfiguration() != 0;
  if (missing || platform::SystemArgCount() > 0) {
    // The set-up dialogs come here; until then the defaults stay in force.
  }
  CountConfiguration();
  DeriveTables();
}

}  // namespace config
