// SPDX-License-Identifier: GPL-2.0-or-later
// The routing list: names, "X" and "M" marks on the left of each entry, the
// routing number on the right, the help lines, and the keys of the list.
#include "transfer/routing_list.h"

#include <array>
#include <string>

#include "config/organ_config.h"
#include "midi/midi_settings.h"
#include "screen/document_viewer.h"
#include "screen/fields.h"
#include "screen/text.h"
#include "transfer/column_layout.h"
#include "transfer/other_organ.h"
#include "transfer/routing.h"

namespace transfer {

namespace {

constexpr int kRows = 24;
constexpr int kBlockWidth = 10;
constexpr uint8_t kNameColour = 2;
constexpr uint8_t kMarkColour = 4;
constexpr uint8_t kValueColour = 7;
constexpr uint8_t kHelpColour = 2;
constexpr uint8_t kHighlightColour = 12;
constexpr int kHelpColumn = 47;
constexpr int kMarkedPosition = 41;  // middle C, as the staff reads it
constexpr uint8_t kF3 = 3, kF6 = 6;
constexpr int kMaxValue = 120;

constexpr std::array<const char*, 12> kNoteNames = {"F ", "E ", "D#", "D ", "C#", "C ",
                                                    "B ", "A#", "A ", "G#", "G ", "F#"};

constexpr std::array<const char*, 18> kHelpLines = {
    "THIS LIST IS TO CONVERT MUSIC",
    "FROM AN ORGAN OF DIFFERENT",
    "CONFIGURATION TO YOURS",
    "",
    "Left hand green column shows",
    "configuration of other organ.",
    "Right hand column is the screen",
    "position number of your note or",
    "control to which each must be",
    "routed. Your top note is 1",
    "",
    "These keys are active....",
    "=============================",
    "Arrows move about the screen",
    "Figures 0 to 9 setting numbers",
    "Enter or Esc when correct.",
    "F3 to Auto fill the list",
    "F6 to see Document file",
};

int BlockColumn(int entry) {
  return kBlockWidth * (entry / kRows);
}
int EntryRow(int entry) {
  return entry % kRows;
}

// The value right-aligned in 3 characters, light shades in front.
void WriteValue(int entry) {
  const std::string digits = std::to_string(midi::gMidiSettings.RoutingTable[entry]);
  screen::WriteAt(screen::RepeatChar(3 - static_cast<int>(digits.size()),
                                     static_cast<char>(screen::kLightShade)) +
                      digits,
                  BlockColumn(entry) + 2, EntryRow(entry), kValueColour);
}

void WriteNames(const ColumnLayout& other) {
  for (int i = 0; i < other.Positions; ++i) {
    const int position = other.KeyFrameOf[i];
    if (position >= kFirstControlPosition)
      screen::WriteAt("X", BlockColumn(i), EntryRow(i), kNameColour);
    else if (Uses(gOtherKeyMap, position))
      screen::WriteAt(kNoteNames[position % 12], BlockColumn(i), EntryRow(i), kNameColour);
  }
  if (kMarkedPosition >= other.TopUsedNote && kMarkedPosition <= other.BottomUsedNote) {
    const int i = other.ColumnOf[kMarkedPosition];
    screen::WriteAt("M", BlockColumn(i) + 1, EntryRow(i), kMarkColour);
  }
}

}  // namespace

void DrawRoutingList(bool autoFill) {
  screen::ClearTextScreen();
  const ColumnLayout other = LayoutOf(gOtherKeyMap);
  if (autoFill)
    AutoFillRouting(gOtherKeyMap, config::gConfig.UsedKeyMap, midi::gMidiSettings.RoutingTable);
  WriteNames(other);
  for (int i = 0; i < static_cast<int>(kHelpLines.size()); ++i)
    screen::WriteAt(kHelpLines[i], kHelpColumn, i, i == 17 ? kHighlightColour : kHelpColour);
  for (int i = 0; i < other.Positions; ++i) WriteValue(i);
}

void EditRoutingList() {
  DrawRoutingList(false);
  const int last = LayoutOf(gOtherKeyMap).Positions - 1;
  int i = 0;
  for (;;) {
    const uint8_t key = screen::EditByte(midi::gMidiSettings.RoutingTable[i], BlockColumn(i) + 2,
                                         EntryRow(i), 0, 0, kMaxValue);
    if (key == screen::kUp && i > 0) --i;
    if (key == screen::kDown && i < last) ++i;
    if (key == screen::kLeft && i > kRows - 1) i -= kRows;
    if (key == screen::kRight && i + kRows <= last) i += kRows;
    if (key == kF3) DrawRoutingList(true);
    if (key == kF6) {
      screen::ShowDocument("MIDICONV.DOC", false);
      DrawRoutingList(false);
    }
    if (key == screen::kEnter || key == screen::kEsc) break;
  }
  midi::SaveMidiSettings();
}

}  // namespace transfer
