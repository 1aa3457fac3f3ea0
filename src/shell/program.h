// SPDX-License-Identifier: GPL-2.0-or-later
// The program's body from start-up to exit.
#pragma once

namespace shell {

[[noreturn]] void RunProgram();

}  // namespace shell
