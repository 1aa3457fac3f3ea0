// SPDX-License-Identifier: GPL-2.0-or-later
// Starting the graphics screen, or ending the program when it cannot start.
#pragma once

namespace shell {

void StartGraphics();

}  // namespace shell
