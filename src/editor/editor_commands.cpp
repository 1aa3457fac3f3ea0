// SPDX-License-Identifier: GPL-2.0-or-later
// The key table of the editor. Commands that read or change other bars get
// the work bar stored into the current bar first and the current bar loaded
// again afterwards, so that no edit is lost and the screen shows the result.
#include "editor/editor_commands.h"

#include <algorithm>
#include <bit>
#include <string>

#include "config/derived.h"
#include "editor/bar_operations.h"
#include "editor/editing_screen.h"
#include "editor/editor_state.h"
#include "editor/note_entry.h"
#include "editor/open_tune.h"
#include "editor/top_strip.h"
#include "editor/undo_keys.h"
#include "organ/column_port.h"
#include "organ/play_bars.h"
#include "organ/render_tune.h"
#include "printing/template_print.h"
#include "screen/document_viewer.h"
#include "screen/text.h"
#include "tune/bar_store.h"
#include "tune/work_bar.h"

namespace editor {

using namespace tune;

namespace {

constexpr uint8_t kScanAltT = 20;
constexpr uint8_t kScanAltL = 38;
constexpr uint8_t kScanAltW = 17;

// Around a command on other bars.
template <typename Command>
void OnStoredBars(Command command) {
  StoreWorkBar(gCurrentBar);
  command();
  LoadWorkBar(gCurrentBar);
  RedrawEditingScreen();
}

void ExtendedCommand(uint8_t scan) {
  if (scan == screen::kLeft) {
    GoToBar(kPreviousBar);
  } else if (scan == screen::kRight) {
    GoToBar(kNextBar);
  } else if (scan == kScanAltL) {
    printing::PrintTemplate(RedrawEditingScreen);  // and redraws the editing screen with it
  } else if (scan == kScanAltT) {
    TidyColumns();
  } else if (scan == kScanAltW) {
    OnStoredBars(organ::RenderWholeTune);  // the whole tune into TUNE.wav
  } else if (scan >= screen::kF1 && scan <= screen::kF10) {
    ChordKey(scan, gPointer.X, gPointer.Step);
  }
}

void CharacterCommand(uint8_t key) {
  switch (key) {
    case 'T':
      SetClockTicks();
      RedrawEditingScreen();
      break;
    case '0':
      OnStoredBars(organ::PlayRange);
      break;
    case 'C':
      OnStoredBars(CopyBars);
      break;
    case 'D':
      screen::ShowDocument("TUNEWERK.doc", true);
      RedrawEditingScreen();
      break;
    case 'Z':
      organ::RepeatCurrentBar();  // the work bar as it stands, unsaved edits included
      break;
    case 'R':
      OnStoredBars(BulkSetControls);
      break;
    case 'X':
      ChooseKey();
      RedrawEditingScreen();
      break;
    case 'M':
      OnStoredBars(TransposeAll);
      break;
    case '*':
      ShowColumnNumbers(gPointer.X);
      RedrawEditingScreen();
      break;
    case 'K':
      SetEntryMode(kModeKey);
      break;
    case 'S':
      SetEntryMode(kModeSharp);
      break;
    case 'N':
      SetEntryMode(kModeNatural);
      break;
    case 'F':
      SetEntryMode(kModeFlat);
      break;
    default:
      if (key >= '1' && key <= '9') {
        // Stored here as well, so that the load after the play can never
        // drop the bar's edits.
        StoreWorkBar(gCurrentBar);
        organ::PlayBarsFromCurrent(key - '0');
        organ::SendStop();
        LoadWorkBar(gCurrentBar);
      }
      break;
  }
}

// What the undo line calls the change a key makes.
const char* ChangeName(bool extended, uint8_t key) {
  if (extended) {
    if (key == kScanAltT) return "tidy";
    if (key >= screen::kF1 && key <= screen::kF10) return "chord";
    return "change";
  }
  switch (key) {
    case 'C':
      return "copy";
    case 'R':
      return "bulk set";
    case 'M':
      return "transpose";
    case 'T':
      return "clock ticks";
    case 'X':
      return "key";
    default:
      return "change";
  }
}

// The bits that differ between work-bar columns a and b over bytes 0 to B - 1.
int ColumnDifference(int a, int b) {
  int count = 0;
  for (int k = 0; k < config::gDerived.ColumnBytes; ++k)
    count += std::popcount(static_cast<unsigned>(gWorkBar[a][k] ^ gWorkBar[b][k]));
  return count;
}

}  // namespace

void FlushKeys() {
  screen::TakeWaitingKeys();
}

void EditorCommand() {
  uint8_t key = screen::UpperCase(screen::ReadKey());
  const bool extended = key == 0;
  if (extended) key = screen::ReadKey();
  SetLastKey(key);
  gEditor.LastKeyExtended = extended;
  // Whatever a command changes of the tune is one step of the undo history.
  if (extended)
    AsOneStep(ChangeReach::WholeTune, ChangeName(true, key), [key] { ExtendedCommand(key); });
  else if (key == screen::kEsc)
    return;  // the loop ends
  else if (key == kCtrlZ)
    UndoKey();
  else if (key == kCtrlY)
    RedoKey();
  else
    AsOneStep(ChangeReach::WholeTune, ChangeName(false, key), [key] { CharacterCommand(key); });
  FlushKeys();
}

void ShowColumnNumbers(int x) {
  const int column = std::clamp((x - kGridLeft) / kColumnWidth, 0, kBarColumns - 1);
  const int textColumn = (x - kGridLeft) / 8 + 4;
  for (int p = 0; p < 8 * config::gDerived.ColumnBytes; ++p) {
    if (!((gWorkBar[column][p / 8] >> (p % 8)) & 1)) continue;
    std::string number = std::to_string(p % 12);
    if (number.size() < 2) number = " " + number;
    screen::WriteAt(number, textColumn, 2 + p % 12, 12);
  }
  screen::ReadKey();
  FlushKeys();
}

void TidyColumns() {
  int d = 2;
  for (int col = 1; col < kBarColumns; ++col) {
    const int previous = d;
    d = ColumnDifference(col - 1, col);
    if (previous == 1 && d > 1) {
      // A single change one column ahead of a larger one waits for it.
      if (col >= 2) gWorkBar[col - 1] = gWorkBar[col - 2];
    } else if (d == 1 && previous > 0) {
      // A single change one column after another one joins it.
      gWorkBar[col - 1] = gWorkBar[col];
      d = 0;
    }
  }
  RedrawEditingScreen();
}

}  // namespace editor
