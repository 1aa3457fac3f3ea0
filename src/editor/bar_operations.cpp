// SPDX-License-Identifier: GPL-2.0-or-later
// The dialogs of copying runs of bars, transposing the tune and bulk setting
// the controls; the work on the bars is in tune/bar_edits.
#include "editor/bar_operations.h"

#include <optional>

#include "config/derived.h"
#include "editor/editor_state.h"
#include "editor/number_answer.h"
#include "screen/text.h"
#include "tune/bar_edits.h"
#include "tune/bar_store.h"
#include "tune/edit_history.h"

namespace editor {

using namespace tune;

void CopyBars() {
  screen::DrawBox(9, 9, 49, 13, 2);
  const std::optional<int> first =
      AskNumber(" Source:   Copy from bar number ?      ", 10, 10, 43, kCopyAnswerMax);
  const std::optional<int> last =
      AskNumber("           ending at bar number ?      ", 10, 11, 43, kCopyAnswerMax);
  const std::optional<int> destination =
      AskNumber(" Destination: First bars number ?      ", 10, 12, 43, kCopyAnswerMax);
  const int capacity = gBarStore.BarCapacity;
  const bool good = first && last && destination && *first >= 1 && *last >= *first &&
                    *last <= capacity && *destination >= 1 &&
                    *destination + *last - *first <= capacity;
  if (!good) {
    SetLastKey(CantDoThat(14, 12));
    return;
  }
  CopyBarRun(*first, *last, *destination);
}

void TransposeAll() {
  screen::DrawBox(8, 8, 49, 14, 2);
  screen::WriteAt("WARNING, any spill over will be lost.", 10, 9, 5);
  screen::WriteAt("MOVE all down(+) or up(-) by how many", 10, 10, 2);
  screen::WriteAt("semitones (max+-8)  ?  ", 10, 11, 2);
  const std::optional<int> n = ReadNumberAnswer(kShortAnswerMax);
  if (!n || *n < -8 || *n > 8 || *n == 0) {
    SetLastKey(CantDoThat(11, 11));
    return;
  }
  TransposeNotes(*n);
  NoteTranspose(*n);  // the history keeps it as n alone when nothing fell off
}

void BulkSetControls() {
  if (config::gDerived.UsedControls == 0) return;
  screen::DrawBox(8, 15, 60, 24, 2);
  screen::WriteAt("TO BULK SET RANK CONTROL ROWS", 12, 16, 2);
  screen::WriteAt("(brown rows at the bottom)", 13, 17, 2);
  const std::optional<int> first = AskNumber(" First Bar ", 10, 18, 32, kShortAnswerMax);
  std::optional<int> last = AskNumber(" Last Bar ", 10, 19, 32, kShortAnswerMax);
  if (last && *last > gBarStore.BarCapacity) last = gBarStore.BarCapacity;
  if (!first || !last || *first < 1 || *last < *first) {
    CantDoThat(11, 19);  // this key stays with the dialog
    return;
  }
  screen::WriteAt("You are about to set every control bit", 11, 20, 15);
  screen::WriteAt("of those bars to be same as current bar.", 11, 21, 15);
  screen::WriteAt("Esc to abort. Enter to do it", 11, 22, 15);
  for (;;) {
    const uint8_t key = screen::ReadKey();
    if (key == 0) {
      screen::ReadKey();  // a key without a character, its scan code is no answer
      continue;
    }
    if (key == screen::kEsc) return;
    if (key == screen::kEnter) break;
  }
  CopyControls(*first, *last);
}

}  // namespace editor
