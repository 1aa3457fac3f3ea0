// SPDX-License-Identifier: GPL-2.0-or-later
// The note map screen: five blocks of 24 entries, the help lines beside them,
// and the keys that move, type, transpose and show the document.
#include "midi/note_map_screen.h"

#include <array>
#include <string>

#include "midi/midi_settings.h"
#include "screen/document_viewer.h"
#include "screen/fields.h"
#include "screen/text.h"

namespace midi {

namespace {

constexpr int kBlocks = 5;
constexpr int kRows = 24;
constexpr int kBlockWidth = 9;
constexpr uint8_t kNameColour = 2;
constexpr uint8_t kValueColour = 7;
constexpr uint8_t kMiddleCColour = 5;
constexpr uint8_t kHelpColour = 2;
constexpr uint8_t kHighlightColour = 12;
constexpr int kHelpColumn = 47;
constexpr int kF2 = 2, kF4 = 4, kF5 = 5, kF6 = 6;
constexpr int kRestrikeRow = 20;  // below the help lines

constexpr std::array<const char*, 12> kNames = {"G ", "F#", "F ", "E ", "D#", "D ",
                                                "C#", "C ", "B ", "A#", "A ", "G#"};

constexpr std::array<const char*, 19> kHelpLines = {
    "THIS LIST IS TO CORRELATE",
    "MIDI NOTES TO YOUR NOTE KEYS",
    "============================",
    "Green letters are MIDI NOTES",
    " Middle C is marked Cm in red.",
    "",
    "White numbers are the Numbers",
    "of TUNEWERK notes to which",
    "the Midi notes must go",
    "(Please refer to doc file)",
    "",
    "These keys are active....",
    "=============================",
    "Arrows move about the screen",
    "Figures 0 to 9 setting numbers",
    "Enter or Esc when correct.",
    "F6 to see Document file",
    "F5 to transpose up a semitone",
    "F4 to transpose down a semitn",
};

void WriteRestrike() {
  screen::WriteAt(gRestrike ? "F2 restrike repeats: on " : "F2 restrike repeats: off", kHelpColumn,
                  kRestrikeRow, kHelpColour);
}

uint8_t& EntryAt(int block, int row) {
  return gMidiSettings.NoteMap[block * kRows + row];
}

void WriteName(int block, int row) {
  screen::WriteAt(kNames[row % 12], kBlockWidth * block, row, kNameColour);
}

void WriteMiddleC() {
  screen::WriteAt("Cm", 18, 19, kMiddleCColour);
}

// The value right-aligned in 3 characters, light shades in front.
void WriteValue(int block, int row) {
  const std::string digits = std::to_string(EntryAt(block, row));
  screen::WriteAt(screen::RepeatChar(3 - static_cast<int>(digits.size()),
                                     static_cast<char>(screen::kLightShade)) +
                      digits,
                  kBlockWidth * block + 2, row, kValueColour);
}

void DrawNoteMap() {
  screen::ClearTextScreen();
  for (int i = 0; i < static_cast<int>(kHelpLines.size()); ++i)
    screen::WriteAt(kHelpLines[i], kHelpColumn, i, kHelpColour);
  screen::WriteAt(kHelpLines[16], kHelpColumn, 16, kHighlightColour);
  WriteRestrike();
  for (int b = 0; b < kBlocks; ++b) {
    for (int r = 0; r < kRows; ++r) {
      WriteName(b, r);
      WriteMiddleC();
      WriteValue(b, r);
    }
  }
}

}  // namespace

bool gRestrike = false;

void EditNoteMap() {
  DrawNoteMap();
  int block = 0, row = 0;
  for (;;) {
    WriteName(block, row);
    WriteMiddleC();
    const uint8_t key =
        screen::EditByte(EntryAt(block, row), kBlockWidth * block + 2, row, 0, 0, 127);
    if (key == screen::kUp && row > 0) --row;
    if (key == screen::kDown && row < kRows - 1) ++row;
    if (key == screen::kLeft && block > 0) --block;
    if (key == screen::kRight && block < kBlocks - 1) ++block;
    if (key == kF2) {
      gRestrike = !gRestrike;
      WriteRestrike();
    }
    if (key == kF6) {
      screen::ShowDocument("MIDICONV.DOC", false);
      DrawNoteMap();
    }
    if (key == kF4 || key == kF5) {
      if (key == kF4)
        TransposeDown(gMidiSettings.NoteMap);
      else
        TransposeUp(gMidiSettings.NoteMap);
      DrawNoteMap();
    }
    if (key == screen::kEnter || key == screen::kEsc) break;
  }
  const uint8_t columnBytes = ColumnBytesForNoteMap(gMidiSettings.NoteMap);
  if (columnBytes == 0) return;
  gMidiSettings.MidiColumnBytes = columnBytes;
  SaveMidiSettings();
}

}  // namespace midi
