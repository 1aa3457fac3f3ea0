// SPDX-License-Identifier: GPL-2.0-or-later
// The problems of the organ profile TUNEWERK.INI, at start-up of the screens.
#pragma once

namespace shell {

// Reads the working folder's TUNEWERK.INI into the profile; each problem is
// shown in a red box on the text screen until a key, and the run goes on
// with the default for it. Nothing is shown for a clean file or none.
void LoadProfileWithMessages();

}  // namespace shell
