// SPDX-License-Identifier: GPL-2.0-or-later
// How a command run without the screens says why it stops: one line on
// standard error, "tunewerk: " and the reason, and the exit code handed back.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

// For `return Fail(2, why);`: the line said, code returned.
inline int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "tunewerk: %s\n", text.c_str());
  return code;
}

}  // namespace platform
