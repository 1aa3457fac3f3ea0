// SPDX-License-Identifier: GPL-2.0-or-later
// The one UTF-8 decoder of the platform layer (script lines and window text).
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool wellFormed;
  std::u32string codePoints;
};

class CodePointsTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(CodePointsTest, DecodesOnlyShortestForms) {
  std::u32string got;
  EXPECT_EQ(platform::CodePointsOf(GetParam().bytes, got), GetParam().wellFormed);
  EXPECT_EQ(got, GetParam().codePoints);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CodePointsTest,
    ::testing::Values(Utf8Case{"Ascii", "Ab1", true, U"Ab1"},
                      Utf8Case{"TwoBytes", "\xC3\xA4", true, U"\u00E4"},
                      Utf8Case{"ThreeBytes", "\xE2\x96\x91", true, U"\u2591"},
                      Utf8Case{"FourBytes", "\xF0\x9F\x8E\xB5", true, U"\U0001F3B5"},
                      Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
                      // Overlong forms would let one character pass for another.
                      Utf8Case{"OverlongNul", std::string("\xC0\x80H", 3), false, U"H"},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", false, U""},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false, U""},
                      Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", false, U""},
                      Utf8Case{"Surrogate", "\xED\xA0\x80x", false, U"x"},
                      Utf8Case{"PastLargest", "\xF4\x90\x80\x80", false, U""},
                      Utf8Case{"LoneContinuation", "a\x80z", false, U"az"},
                      // The byte that breaks a sequence starts the next character.
                      Utf8Case{"BrokenSequence", "\xC3Z", false, U"Z"},
                      Utf8Case{"CutAtTheEnd", "ok\xE2\x96", false, U"ok"},
                      Utf8Case{"NoSuchLeadByte", "\xFF\xF8q", false, U"q"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text of a file in UTF-8 as the program shows it: the PC character set's
// letters and signs as their PC bytes, every other byte left as it is.
struct PcTextCase {
  const char* name;
  std::string text;
  std::string pc;
};

void PrintTo(const PcTextCase& c, std::ostream* os) {
  *os << c.name;
}

class PcTextTest : public ::testing::TestWithParam<PcTextCase> {};

TEST_P(PcTextTest, TakesThePcCharactersOfUtf8) {
  EXPECT_EQ(platform::PcTextOf(GetParam().text), GetParam().pc);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PcTextTest,
    ::testing::Values(PcTextCase{"Ascii", "role `x`", "role `x`"},
                      PcTextCase{"Letters", "Fl\xC3\xB6te \xC3\xA9t\xC3\xA9", "Fl\x94te \x82t\x82"},
                      PcTextCase{"BoxAndSigns", "\xE2\x94\x80\xC2\xBD", "\xC4\xAB"},
                      // Not in the PC character set, or not UTF-8: the bytes as they are.
                      PcTextCase{"Euro", "\xE2\x82\xAC", "\xE2\x82\xAC"},
                      PcTextCase{"PcBytes",
                                 "\x81"
                                 "ber",
                                 "\x81"
                                 "ber"},
                      PcTextCase{"Overlong", "\xC0\xAF", "\xC0\xAF"},
                      PcTextCase{"CutAtTheEnd", "a\xC3", "a\xC3"},
                      // The glyph of a control code's place stays three bytes.
                      PcTextCase{"NoteGlyph", "\xE2\x99\xAA", "\xE2\x99\xAA"},
                      PcTextCase{"ControlBytes", "\x1B[2J", "\x1B[2J"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
