// SPDX-License-Identifier: GPL-2.0-or-later
// The field help of F1. Its pages would come from a help file, but the file's
// name is a single space, which no file has: so F1 shows no page, and only the
// page switch on the text screen and the cursor shape tell that it ran.
#pragma once
#include <cstdint>

namespace screen {

// Topic 0: the field has no help, nothing happens.
void ShowHelp(int16_t topic);

}  // namespace screen
