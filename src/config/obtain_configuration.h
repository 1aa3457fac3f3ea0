// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration step of start-up: read TUNEWERK.CON, or set the organ up
// through the dialogs, then derive the tables.
#pragma once

namespace config {

void ObtainConfiguration();

}  // namespace config
