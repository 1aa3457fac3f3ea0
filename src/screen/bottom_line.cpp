// SPDX-License-Identifier: GPL-2.0-or-later
// The editing screen's bottom line.
#include "screen/bottom_line.h"

#include "screen/text.h"

namespace screen {

namespace {
constexpr uint8_t kBottomLineAttr = 14;
}  // namespace

std::string FitBottomLine(std::string text) {
  if (text.size() > static_cast<size_t>(kBottomLineWidth))
    text = text.substr(0, kBottomLineWidth - 3) + "...";
  text.resize(kBottomLineWidth, ' ');
  return text;
}

void ShowBottomLine(const std::string& text) {
  WriteAt(FitBottomLine(text), 0, kBottomLineRow, kBottomLineAttr);
}

}  // namespace screen
