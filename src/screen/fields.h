// SPDX-License-Identifier: GPL-2.0-or-later
// The field editors through which every typed value comes: numbers, a byte
// with the keys that move between fields, a short text and a single letter.
// Each shows its value at a screen place and returns only with an acceptable
// entry; F1 calls the field help of the given topic.
#pragma once
#include <cstdint>
#include <string>

namespace screen {

constexpr size_t kNumberFieldMax = 7;
constexpr size_t kByteFieldMax = 3;
constexpr size_t kTextFieldMax = 20;

// Returns when Enter is pressed on a whole number within least to greatest.
void EditNumber(int16_t& value, int column, int row, int16_t helpTopic, int16_t least,
                int16_t greatest);

// Returns the key that ended the entry: 1 to 6 (F2 to F6 give 2 to 6), 13 Enter,
// 27 Esc, 72 Up, 75 Left, 77 Right or 80 Down. Every ending key stores an
// acceptable number and is refused like Enter on a bad one.
uint8_t EditByte(uint8_t& value, int column, int row, int16_t helpTopic, int16_t least,
                 int16_t greatest);

// Returns on Enter or Esc, both keeping the text as typed.
void EditText(std::string& text, int column, int row, int16_t helpTopic);

// Returns on Enter (character kept) or on the first printable character typed,
// which replaces it; the caller shows the result.
void EditChar(uint8_t& character, int column, int row, int16_t helpTopic);

}  // namespace screen
