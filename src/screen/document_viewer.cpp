// SPDX-License-Identifier: GPL-2.0-or-later
// The document viewer.
#include "screen/document_viewer.h"

#include <string>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "screen/messages.h"
#include "screen/text.h"

namespace screen {

namespace {

constexpr int kPageRows = 23;
constexpr size_t kShownWidth = 80;

// Shows the page from topLine on; moreLines tells whether lines follow it.
void ShowPage(const Document& document, int topLine, bool& moreLines) {
  ClearTextScreen();
  WriteAt(RepeatChar(80, '_'), 0, 23, 2);
  WriteAt("ACTIVE KEYS  Dn/Up Arrows & PgUp/PgDn. R repeat from start. Esc.", 5, 24, 2);
  const size_t first = static_cast<size_t>(topLine - 1);
  for (int row = 0; row < kPageRows; ++row) {
    const size_t line = first + static_cast<size_t>(row);
    if (line >= document.LineCount())
      WriteAt(RepeatChar(80, ' '), 0, row, 0);
    else
      WriteAt(document.Line(line), 0, row, 15);
  }
  moreLines = first + kPageRows < document.LineCount();
}

}  // namespace

std::string_view Document::Line(size_t index) const {
  const size_t end = index + 1 < starts.size() ? starts[index + 1] : text.size();
  return std::string_view(text).substr(starts[index], end - starts[index]);
}

Document ReadDocument(platform::DosFile& file) {
  Document document;
  std::string line;
  while (!platform::AtEnd(file) && platform::ReadLine(file, line)) {
    document.starts.push_back(static_cast<uint32_t>(document.text.size()));
    document.text.append(line, 0, kShownWidth);
  }
  return document;
}

void ShowDocument(std::string_view fileName, bool leaveGraphics) {
  platform::DosFile file;
  platform::OpenRead(file, fileName);
  if (CheckIo() != 0) return;
  // Read once: the pages are shown from memory, so a key costs the same on a
  // long document as on a short one.
  const Document document = ReadDocument(file);
  platform::Close(file);
  platform::TakeIoCode();  // closing a file that was only read cannot lose anything
  const bool switchScreens = leaveGraphics && platform::GraphicsStarted();
  uint8_t graphMode = 0;
  if (switchScreens) {
    graphMode = platform::GetGraphMode();
    platform::RestoreCrtMode();
  }
  int topLine = 1;
  bool moreLines = false;
  for (;;) {
    ShowPage(document, topLine, moreLines);
    uint8_t key = ReadKey();
    if (key == 0) {
      switch (ReadKey()) {
        case kPageUp:
          topLine -= kPageRows;
          break;
        case kUp:
          topLine -= 1;
          break;
        case kPageDown:
          if (moreLines) topLine += kPageRows;
          break;
        case kDown:
          if (moreLines) topLine += 1;
          break;
        default:
          break;
      }
      if (topLine < 1) topLine = 1;
    }
    key = UpperCase(key);
    if (key == 'R') topLine = 1;
    if (key == kEsc) break;
  }
  if (switchScreens) platform::SetGraphMode(graphMode);
}

}  // namespace screen
