// SPDX-License-Identifier: GPL-2.0-or-later
// The commands that run without the screens, such as --convert and --compress.
#pragma once

namespace shell {

// Runs the command of the command line on the working folder and returns
// the exit code: 0 when it did its work, non-zero after a message on bad input.
int RunCommand();

}  // namespace shell
