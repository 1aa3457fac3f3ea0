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

}  // namespace platform
