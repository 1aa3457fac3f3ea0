// SPDX-License-Identifier: GPL-2.0-or-later
// The grid picker and the descriptors of the system.
#include "files/picker.h"

#include <algorithm>

#include "files/file_list.h"
#include "platform/dos_files.h"
#include "platform/sound.h"
#include "screen/messages.h"
#include "screen/text.h"

namespace files {

namespace {

PickerDescriptor Descriptor(std::string title, std::string secondLine, std::string listFileName,
                            int16_t left, int16_t top, int16_t columns, int16_t rows,
                            uint8_t extraExitKey) {
  PickerDescriptor d;
  d.Title = std::move(title);
  d.SecondLine = std::move(secondLine);
  d.ListFileName = std::move(listFileName);
  d.Left = left;
  d.Top = top;
  d.Columns = columns;
  d.Rows = rows;
  d.ExtraExitKey = extraExitKey;
  return d;
}

// Twelve light-shade blocks: a cell after the end of the list.
const std::string kPlaceholder(kListItemSize, static_cast<char>(screen::kLightShade));

constexpr uint8_t kCursorAttr = 12;
constexpr uint8_t kCellAttr = 3;
constexpr uint8_t kChosenAttr = 15;
constexpr uint8_t kFrameAttr = 15;
constexpr uint8_t kTitleAttr = 14;

int CellColumn(const PickerDescriptor& p, int k) {
  return p.Left + 2 + 14 * (k - 1);
}
int CellRow(const PickerDescriptor& p, int j) {
  return p.Top + 2 + j;
}

// A cell's text, blank-padded so that a shorter item clears what stood there.
void WriteCell(const PickerDescriptor& p, int k, int j, const std::string& item, uint8_t attr) {
  std::string text = item;
  if (text.size() < kListItemSize) text.append(kListItemSize - text.size(), ' ');
  screen::WriteAt(text, CellColumn(p, k), CellRow(p, j), attr);
}

// The lines a picker shows: a list the system writes has at most 1000 items
// and the few added during a run; a file of more lines is shown up to here,
// so that the scroll offset stays within its 16 bits.
constexpr int kListLinesShown = 30000;

int CountLines(platform::DosFile& list) {
  platform::Rewind(list);
  int lines = 0;
  for (std::string line; lines < kListLinesShown && platform::ReadLine(list, line);) ++lines;
  return lines;
}

// Fills the grid from the list file and returns the item under the cursor.
std::string DrawGrid(const PickerDescriptor& p, platform::DosFile& list) {
  platform::Rewind(list);
  std::string line;
  bool more = true;
  for (int i = 0; i < p.ScrollOffset && more; ++i) more = platform::ReadLine(list, line);
  std::string current;
  for (int j = 1; j <= p.Rows; ++j) {
    for (int k = 1; k <= p.Columns; ++k) {
      more = more && platform::ReadLine(list, line);
      std::string item = more ? line.substr(0, kListItemSize) : kPlaceholder;
      const bool underCursor = j == p.CursorRow && k == p.CursorColumn;
      WriteCell(p, k, j, item, underCursor ? kCursorAttr : kCellAttr);
      if (underCursor) current = item;
    }
  }
  return current;
}

void MoveUp(PickerDescriptor& p) {
  if (--p.CursorRow >= 1) return;
  p.CursorRow = 1;
  p.ScrollOffset = static_cast<int16_t>(std::max(0, p.ScrollOffset - p.Columns));
}

void MoveDown(PickerDescriptor& p, int scrollLimit) {
  if (++p.CursorRow <= p.Rows) return;
  p.CursorRow = p.Rows;
  if (p.ScrollOffset <= scrollLimit)
    p.ScrollOffset = static_cast<int16_t>(p.ScrollOffset + p.Columns);
}

void MoveCursor(PickerDescriptor& p, uint8_t scanCode, int scrollLimit) {
  switch (scanCode) {
    case screen::kUp:
      MoveUp(p);
      break;
    case screen::kDown:
      MoveDown(p, scrollLimit);
      break;
    case screen::kLeft:
      if (--p.CursorColumn < 1) {
        p.CursorColumn = p.Columns;
        MoveUp(p);
      }
      break;
    case screen::kRight:
      if (++p.CursorColumn > p.Columns) {
        p.CursorColumn = 1;
        MoveDown(p, scrollLimit);
      }
      break;
    case screen::kPageUp:
      p.CursorRow = static_cast<int16_t>(p.CursorRow - (p.Rows - 1));
      MoveUp(p);
      break;
    case screen::kPageDown:
      p.CursorRow = static_cast<int16_t>(p.CursorRow + (p.Rows - 1));
      MoveDown(p, scrollLimit);
      break;
    default:
      break;
  }
}

bool EndsPick(const PickerDescriptor& p) {
  return p.Key == screen::kEnter || p.Key == screen::kEsc || p.Key == kDisplayOnly ||
         (p.ExtraExitKey != 0 && p.Key == p.ExtraExitKey);
}

// The descriptors as a run starts with them: cursor on the first cell, no
// scrolling, no key yet.
PickerDescriptor FreshGroupToPlay() {
  return Descriptor("HI-LITE GROUP and Enter", "Esc Key to Exit", "TempDirG", 7, 3, 2, 17,
                    screen::kEsc);
}
PickerDescriptor FreshGroupToEdit() {
  return Descriptor("SELECT GROUP TO EDIT ", "or Press Esc to start a New Group", "TempDirG", 5, 3,
                    3, 17, screen::kEsc);
}
PickerDescriptor FreshTuneToInsert() {
  return Descriptor("Hi-Light for Insertion.", "Key I Insert. Esc to exit", "TempDirA", 1, 3, 2, 17,
                    'I');
}
PickerDescriptor FreshGroupContent() {
  return Descriptor("", "", "", 32, 3, 3, 17, 'I');
}
PickerDescriptor FreshMusicToEdit() {
  return Descriptor("CHOOSE MUSIC (.EXP) FILE TO EDIT & Enter", "Press Esc to start a NEW FILE",
                    "TempDirE", 5, 4, 4, 16, screen::kEsc);
}
PickerDescriptor FreshCompressedToPlay() {
  return Descriptor("SELECT MUSIC (.ASC) FILE TO PLAY.", "", "TempDirA", 5, 4, 4, 16, screen::kEsc);
}

}  // namespace

PickerDescriptor gGroupToPlay = FreshGroupToPlay();
PickerDescriptor gGroupToEdit = FreshGroupToEdit();
PickerDescriptor gTuneToInsert = FreshTuneToInsert();
PickerDescriptor gGroupContent = FreshGroupContent();
PickerDescriptor gMusicToEdit = FreshMusicToEdit();
PickerDescriptor gCompressedToPlay = FreshCompressedToPlay();

void ResetPickers() {
  gGroupToPlay = FreshGroupToPlay();
  gGroupToEdit = FreshGroupToEdit();
  gTuneToInsert = FreshTuneToInsert();
  gGroupContent = FreshGroupContent();
  gMusicToEdit = FreshMusicToEdit();
  gCompressedToPlay = FreshCompressedToPlay();
}

std::string PickFromList(PickerDescriptor& p) {
  if (p.CursorColumn > p.Columns) p.CursorColumn = 1;
  if (p.CursorRow > p.Rows) p.CursorRow = 1;
  platform::Delay(50);
  platform::DosFile list;
  platform::OpenRead(list, p.ListFileName);
  if (screen::CheckIo() != 0) {
    screen::ShowTextCursor();
    return {};
  }
  const int lines = CountLines(list);
  const int scrollLimit = lines - p.Columns * p.Rows + 1 - lines % p.Columns;

  screen::HideTextCursor();
  screen::DrawBox(p.Left, p.Top, p.Left + 14 * p.Columns + 1, p.Top + p.Rows + 3, kFrameAttr);
  screen::WriteAt(p.Title, p.Left + 2, p.Top + 1, kTitleAttr);
  screen::WriteAt(p.SecondLine, p.Left + 2, p.Top + 2, kTitleAttr);

  std::string current;
  for (;;) {
    current = DrawGrid(p, list);
    if (p.ExtraExitKey == kDisplayOnly) {
      p.Key = kDisplayOnly;
      break;
    }
    p.Key = screen::UpperCase(screen::ReadKey());
    if (p.Key == 0) MoveCursor(p, screen::ReadKey(), scrollLimit);
    if (EndsPick(p)) break;
  }

  WriteCell(p, p.CursorColumn, p.CursorRow, current, kChosenAttr);
  platform::Close(list);
  screen::ShowTextCursor();
  screen::CheckIo();
  return current == kPlaceholder ? std::string() : current;
}

}  // namespace files
