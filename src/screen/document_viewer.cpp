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

// Shows the page from topLine on; false when a read error ended the viewer.
bool ShowPage(platform::DosFile& document, int topLine, bool& moreLines) {
  ClearTextScreen();
  platform::Rewind(document);
  WriteAt(RepeatChar(80, '_'), 0, 23, 2);
  WriteAt("ACTIVE KEYS  Dn/Up Arrows & PgUp/PgDn. R repeat from start. Esc.", 5, 24, 2);
  std::string line;
  for (int i = 1; i < topLine && !platform::AtEnd(document); ++i) platform::ReadLine(document, line);
  for (int row = 0; row < kPageRows; ++row) {
    if (platform::AtEnd(document)) {
      WriteAt(RepeatChar(80, ' '), 0, row, 0);
      continue;
    }
    platform::ReadLine(document, line);
    if (CheckIo() != 0) return false;
    WriteAt(line.substr(0, 80), 0, row, 15);
  }
  moreLines = !platform::AtEnd(document);
  return true;
}

}  // namespace

void ShowDocument(std::string_view fileName, bool leaveGraphics) {
  platform::DosFile document;
  platform::OpenRead(document, fileName);
  if (CheckIo() != 0) return;
  const bool switchScreens = leaveGraphics && platform::GraphicsStarted();
  uint8_t graphMode = 0;
  if (switchScreens) {
    graphMode = platform::GetGraphMode();
    platform::RestoreCrtMode();
  }
  int topLine = 1;
  bool moreLines = false;
  for (;;) {
    if (!ShowPage(document, topLine, moreLines)) break;
    uint8_t key = ReadKey();
    if (key == 0) {
      switch (ReadKey()) {
        case kPageUp: topLine -= kPageRows; break;
        case kUp: topLine -= 1; break;
        case kPageDown: if (moreLines) topLine += kPageRows; break;
        case kDown: if (moreLines) topLine += 1; break;
        default: break;
      }
      if (topLine < 1) topLine = 1;
    }
    key = UpperCase(key);
    if (key == 'R') topLine = 1;
    if (key == kEsc) break;
  }
  platform::Close(document);
  platform::TakeIoCode();  // closing a file that was only read cannot lose anything
  if (switchScreens) platform::SetGraphMode(graphMode);
}

}  // namespace screen
