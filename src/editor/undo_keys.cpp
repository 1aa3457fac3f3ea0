// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo keys of the editor.
#include "editor/undo_keys.h"

#include "editor/editing_screen.h"
#include "platform/sound.h"
#include "screen/bottom_line.h"

namespace editor {

namespace {

void Refused(const char* why) {
  screen::ShowBottomLine(why);
  platform::Sound(500);
  platform::Delay(200);
  platform::NoSound();
}

void Applied(bool undone) {
  RedrawEditingScreen();
  if (const tune::EditStep* step = tune::LastAppliedStep())
    screen::ShowBottomLine(
        UndoLine(*step, undone, undone ? tune::StepsToUndo() : tune::StepsToRedo()));
}

}  // namespace

std::string UndoLine(const tune::EditStep& step, bool undone, size_t left) {
  // Built by appending: GCC's -Wrestrict misreads "literal" + std::string here.
  std::string line = undone ? "Undone: " : "Redone: ";
  line.append(step.What);
  if (step.Transposed != 0) line.append(" ").append(std::to_string(step.Transposed));
  if (step.FirstBar >= 1 && step.LastBar > step.FirstBar)
    line.append(", bars ")
        .append(std::to_string(step.FirstBar))
        .append(" to ")
        .append(std::to_string(step.LastBar));
  else if (step.FirstBar >= 1)
    line.append(", bar ").append(std::to_string(step.FirstBar));
  line.append("; ");
  line.append(left == 0 ? std::string("nothing") : std::to_string(left));
  line.append(" more ").append(undone ? "to undo" : "to redo");
  return line;
}

void UndoKey() {
  if (!tune::Undo()) return Refused("Nothing to undo");
  Applied(true);
}

void RedoKey() {
  if (!tune::Redo()) return Refused("Nothing to redo");
  Applied(false);
}

}  // namespace editor
