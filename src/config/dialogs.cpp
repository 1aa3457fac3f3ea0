// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration dialogs.
#include "config/dialogs.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "config/derived.h"
#include "config/note_tables.h"
#include "config/organ_config.h"
#include "platform/sound.h"
#include "screen/fields.h"
#include "screen/text.h"

namespace config {

namespace {

using screen::WriteAt;

constexpr int16_t kNoHelp = 0;
constexpr uint8_t kPromptColour = 2;
constexpr uint8_t kQuestionColour = 5;
constexpr uint8_t kInstructionColour = 10;
constexpr uint8_t kUsedColour = 12;
constexpr uint8_t kUnusedColour = 7;
constexpr uint8_t kEraseColour = 0;
constexpr uint8_t kMarkerAttr = 31;
constexpr uint8_t kGridNoticeAttr = 138;
constexpr uint8_t kListNoticeAttr = 140;
constexpr uint8_t kCountsColour = 4;
constexpr char kMarkerChar = 17;

constexpr int kInstructionRow = 17;
constexpr std::string_view kGridInstructions[] = {
    "THIS IS TO SET UP ORGAN SOFTWARE FOR YOUR CHOSEN KEYFRAME RANGE",
    "Up/Down keys move marker. Press ESC when finished.",
    "Press T or R to toggle note Red (used) White (unused).",
    "",
    "Num of used keys not to exceed 120.",
    "Used Note range Top to Bot + Used Controls not to exceed 120.",
};
constexpr int kKeysLimitRow = 21;
constexpr int kRangeLimitRow = 22;
constexpr std::string_view kNoNoteText = "At least one note must be used.";

constexpr std::string_view kListInstructions[] = {
    "MAKE LIST OF KEY POSITION NUMBERS, ONE FOR EACH OF YOUR USED KEYS.",
    "Edit each number as necessary then press Enter to bring up the next.",
    "First number is position across the paper for the topmost used note as",
    "located on your screen, & so on down the scale & including control keys.",
};
constexpr int kListRows = 20;

// One whole key: a key without a character is taken with its scan code and
// gives 0, so that the code is not read later as a key of its own.
uint8_t ReadWholeKey() {
  const uint8_t key = screen::ReadKey();
  if (key == 0) screen::ReadKey();
  return key;
}

int MarkerColumn(int marker) {
  return (marker / 12) * 5 + 2;
}

// A limit of the grid, blinking on the row of its instruction until a key.
void BlinkGridNotice(std::string_view text, int row) {
  WriteAt(text, 0, row, kGridNoticeAttr);
  ReadWholeKey();
}

void WritePrompt(std::string_view text, int column, int row) {
  WriteAt(text, column, row, kPromptColour);
}

void AskSpacingMode() {
  uint8_t& mode = gConfig.HorizontalSpacingMode;
  do {
    WritePrompt("IS HORIZONTAL SPACING ABSOLUTE OR RELATIVE (A or R)", 9, 18);
    WritePrompt("Edit then Enter", 12, 19);
    screen::EditChar(mode, 40, 19, kNoHelp);
    mode = screen::UpperCase(mode);
    WriteAt(std::string(1, static_cast<char>(mode)), 40, 19, 15);
  } while (mode != 'A' && mode != 'R');
}

}  // namespace

void DeclareConfiguration() {
  screen::DrawBox(5, 10, 74, 13, kPromptColour);
  WritePrompt("Configuration is declared as being for ", 7, 11);
  WritePrompt("Change declaration if you wish. Press Enter", 7, 12);
  screen::EditText(gConfig.ConfigName, 47, 11, kNoHelp);
  screen::ClearTextScreen();
}

int MoveMarker(int marker, uint8_t scanCode) {
  switch (scanCode) {
    case screen::kUp:
      return std::max(marker - 1, 0);
    case screen::kDown:
      return std::min(marker + 1, kKeyFramePositions - 1);
    case screen::kLeft:
      return marker > 11 ? marker - 12 : marker;
    case screen::kRight:
      return marker < kKeyFramePositions - 12 ? marker + 12 : marker;
    default:
      return marker;
  }
}

void DrawKeyFrameGrid(int marker) {
  for (int i = 0; i < static_cast<int>(std::size(kGridInstructions)); ++i)
    WriteAt(kGridInstructions[i], 0, kInstructionRow + i, kInstructionColour);
  // Beside position 29, where the grid has always had it; the staff's middle C is 41.
  WriteAt("Mid", 13, 5, kUnusedColour);
  for (int p = 0; p < kKeyFramePositions; ++p) {
    const std::string_view name = p < kFirstControl ? kNoteNames[p % kPitchClasses] : "X  ";
    WriteAt(name, (p / 12) * 5, p % 12, PositionUsed(gConfig, p) ? kUsedColour : kUnusedColour);
  }
  WriteAt(std::string(1, kMarkerChar), MarkerColumn(marker), marker % 12, kMarkerAttr);
}

void RunKeyFrameGrid() {
  int marker = kMarkerStart;
  for (;;) {
    DrawKeyFrameGrid(marker);
    const uint8_t key = screen::UpperCase(screen::ReadKey());
    if (key == 0) {
      WriteAt(" ", MarkerColumn(marker), marker % 12, kEraseColour);
      marker = MoveMarker(marker, screen::ReadKey());
    } else if (key == 'T' || key == 'R') {
      TogglePosition(gConfig, marker);
    }
    CountConfiguration();
    if (key != screen::kEsc) continue;
    // Only these checks guard the key map, and they never change it. An organ
    // without a note has no note range from which a column could be laid out.
    const int controls = gDerived.UsedControls;
    if (gDerived.UsedNotes + controls > kColumnPositions) {
      BlinkGridNotice(kGridInstructions[kKeysLimitRow - kInstructionRow], kKeysLimitRow);
    } else if (gDerived.UsedNotes == 0) {
      // Blanks to the end of the row's instruction, which it covers.
      std::string notice(kNoNoteText);
      notice.resize(kGridInstructions[kRangeLimitRow - kInstructionRow].size(), ' ');
      BlinkGridNotice(notice, kRangeLimitRow);
    } else if (NoteSpanOf(gDerived) + controls > kColumnPositions) {
      BlinkGridNotice(kGridInstructions[kRangeLimitRow - kInstructionRow], kRangeLimitRow);
    } else {
      return;
    }
  }
}

void AskShadowStaves() {
  screen::DrawBox(8, 9, 62, 15, kPromptColour);
  WritePrompt("DO YOU WANT SHADOW STAVES TO APPEAR  0,1 or 2", 10, 10);
  WritePrompt("0 = (No, do not appear),", 19, 11);
  WritePrompt("1 = (start at first F below normal bass),", 19, 12);
  WritePrompt("2 = (start at second F below normal bass),", 19, 13);
  WritePrompt("3 = (start at third F below normal bass),", 19, 14);
  for (;;) {
    const uint8_t key = ReadWholeKey();
    if (key >= '0' && key <= '3') {
      gConfig.ShadowStaves = key;
      return;
    }
  }
}

bool AskBookTemplates() {
  screen::DrawBox(6, 13, 70, 15, kPromptColour);
  WriteAt("DO YOU WANT TO PRINT PAPER ROLLS AS BOOK TEMPLATES (Y or N)", 8, 14, kQuestionColour);
  return screen::UpperCase(ReadWholeKey()) == 'Y';
}

void RunPrinterSetUp() {
  OrganConfig& c = gConfig;
  screen::DrawBox(6, 5, 72, 22, kPromptColour);
  WritePrompt("PRINTER INITIALISATION SEQUENCE", 11, 6);
  screen::EditText(c.PrinterInitSeq, 11, 7, kNoHelp);
  WritePrompt("TO PRINT PAPER ROLL TEMPLATES, YOU MUST GIVE", 11, 9);
  WritePrompt("A WIDTH FACTOR FOR HOLES ACROSS THE PAPER ROLL", 9, 10);
  WritePrompt("Edit then Enter", 12, 11);
  screen::EditNumber(c.HoleWidthFactor, 40, 11, kNoHelp, 1, 6000);
  WritePrompt("HOW MANY HOLES IN YOUR KEYPLATE ?", 9, 12);
  WritePrompt("Edit then Enter", 12, 13);
  screen::EditNumber(c.KeyplateHoles, 40, 13, kNoHelp, 5, 120);
  WritePrompt("YOUR PRINTER`S ESC SEQUENCE FOR VERTICAL SPACING", 9, 14);
  WritePrompt("Edit then Enter", 12, 15);
  screen::EditText(c.VerticalSpacingSeq, 40, 15, kNoHelp);
  WritePrompt("YOUR PRINTER`S ESC SEQUENCE FOR HORIZONTAL SPACING", 9, 16);
  WritePrompt("Edit then Enter", 12, 17);
  screen::EditText(c.HorizontalSpacingSeq, 40, 17, kNoHelp);
  AskSpacingMode();
  WritePrompt("SET LEFT MARGIN MARK", 12, 20);
  screen::EditNumber(c.LeftMarginMark, 40, 20, kNoHelp, 0, 250);
  WritePrompt("SET RIGHT MARGIN MARK", 12, 21);
  screen::EditNumber(c.RightMarginMark, 40, 21, kNoHelp, 0, 250);
  screen::ClearTextScreen();
  MakeKeyPositionList();
}

void MakeKeyPositionList() {
  CountConfiguration();
  const int16_t notes = gDerived.UsedNotes;
  const int16_t controls = gDerived.UsedControls;
  const int16_t keys = static_cast<int16_t>(
      std::min<int>(notes + controls, static_cast<int>(gConfig.KeyPositions.size())));
  for (;;) {
    for (int i = 0; i < static_cast<int>(std::size(kListInstructions)); ++i)
      WritePrompt(kListInstructions[i], 1, 20 + i);
    for (int k = 1; k <= keys; ++k) {
      screen::EditNumber(gConfig.KeyPositions[k - 1], ((k - 1) / kListRows) * 10,
                         (k - 1) % kListRows, kNoHelp, 1, keys);
      WriteAt(screen::NumberText(static_cast<int16_t>(k + 1)) + screen::NumberText(notes) +
                  screen::NumberText(controls),
              58, 0, kCountsColour);
    }
    WriteAt("Press Esc if OK. Press R to Re-Do", 20, 23, kListNoticeAttr);
    platform::Sound(500);
    platform::Delay(1000);
    platform::NoSound();
    for (;;) {
      const uint8_t key = screen::UpperCase(ReadWholeKey());
      if (key == screen::kEsc) return;
      if (key == 'R') break;
    }
  }
}

void RunConfigurationDialogs() {
  DeclareConfiguration();
  RunKeyFrameGrid();
  AskShadowStaves();
  if (AskBookTemplates()) RunPrinterSetUp();
}

}  // namespace config
