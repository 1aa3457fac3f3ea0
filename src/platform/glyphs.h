// SPDX-License-Identifier: GPL-2.0-or-later
// Glyphs of the PC character set, embedded when the program is built.
#pragma once
#include <cstdint>

namespace platform {

extern const uint8_t kGlyphs8x16[256][16];  // character cells
extern const uint8_t kGlyphs8x8[256][8];    // the graphics library's pixel text
// Row bytes have the leftmost pixel in bit 7.

}  // namespace platform
