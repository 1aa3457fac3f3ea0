// SPDX-License-Identifier: GPL-2.0-or-later
// The PC character set and Unicode: texts stay PC bytes inside the program and
// become Unicode only at the platform's edge (glyphs, dumps, typed characters).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

extern const char32_t kCp437ToUnicode[256];
std::string Utf8Of(uint8_t ch);
std::string Utf8Of(std::string_view pcText);
int Cp437Of(char32_t c);  // -1 when the PC character set has no such character

// The code points of UTF-8 text; false when some bytes were not UTF-8 (they
// are left out of the result). Overlong forms, surrogates and code points past
// 10FFFF are not UTF-8.
bool CodePointsOf(std::string_view utf8, std::u32string& codePoints);

// Text of a file that may be UTF-8, as the program shows it: each UTF-8
// character that the PC character set holds beyond ASCII (ö) as its PC byte,
// every other byte as it is (Utf8Of then shows it as its PC character, never
// as itself).
std::string PcTextOf(std::string_view text);

}  // namespace platform
