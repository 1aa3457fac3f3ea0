// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend on a given window module: StartWindowBackend (in
// backends.h) loads the module beside the program; tests give one of their own.
#pragma once
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/window/window_module.h"

namespace platform {

// nullptr and a message in error when the module is of another build or
// opens no window.
Backend* StartWindowBackendWith(const TwWindowModule& module, const Options& options,
                                std::string& error);

}  // namespace platform
