// SPDX-License-Identifier: GPL-2.0-or-later
// Number answers typed as a line in the editor's dialogs, and the message
// those dialogs give for a wrong answer.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace editor {

// The dialogs keep this many characters of a typed answer.
constexpr size_t kCopyAnswerMax = 6;
constexpr size_t kShortAnswerMax = 4;  // transpose and bulk set

// A whole decimal number with an optional sign; blanks around it are allowed.
// Anything else ("", "+", "3x", "1 2") is no number.
std::optional<int> ParseNumberAnswer(std::string_view text);

// Reads a line at the cursor (echoed, ended by Enter), keeps its first `keep`
// characters and reads them as a number.
std::optional<int> ReadNumberAnswer(size_t keep);

// Writes the prompt, then a space in black at the answer's column to leave the
// cursor there, and reads the answer.
std::optional<int> AskNumber(std::string_view prompt, int column, int row, int answerColumn,
                             size_t keep);

// "Can`t do that. Press a key." in magenta; waits for a key, takes any keys
// still waiting and returns the key pressed.
uint8_t CantDoThat(int column, int row);

}  // namespace editor
