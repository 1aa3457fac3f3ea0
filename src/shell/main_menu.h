// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu: the program's main loop, one operation a key, until Q.
#pragma once

namespace shell {

void RunMainMenu();

}  // namespace shell
