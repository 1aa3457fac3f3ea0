// SPDX-License-Identifier: GPL-2.0-or-later
// Typed number answers and the wrong-answer message of the editor's dialogs.
#include "editor/number_answer.h"

#include <cstdint>
#include <string>

#include "screen/text.h"

namespace editor {

std::optional<int> ParseNumberAnswer(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Answers are cut to a few characters before they get here; the digit limit
  // keeps any longer text from overflowing all the same.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return negative ? -value : value;
}

std::optional<int> ReadNumberAnswer(size_t keep) {
  const std::string line = screen::ReadLine();
  return ParseNumberAnswer(std::string_view(line).substr(0, keep));
}

std::optional<int> AskNumber(std::string_view prompt, int column, int row, int answerColumn,
                             size_t keep) {
  screen::WriteAt(prompt, column, row, 2);
  screen::WriteAt(" ", answerColumn, row, 0);
  return ReadNumberAnswer(keep);
}

uint8_t CantDoThat(int column, int row) {
  screen::WriteAt("Can`t do that. Press a key.", column, row, 5);
  const uint8_t key = screen::ReadKey();
  screen::TakeWaitingKeys();
  return key;
}

}  // namespace editor
