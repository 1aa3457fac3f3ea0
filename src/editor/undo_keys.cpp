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
  std::string line = undone ? "Undone: " : "Redone: ";
  line += step.What;
  if (step.Transposed != 0) line += " " + std::to_string(step.Transposed);
  if (step.FirstBar >= 1) {
    if (step.LastBar > step.FirstBar)
      line += ", bars " + std::to_string(step.FirstBar) + " to " + std::to_string(step.LastBar);
    else
      line += ", bar " + std::to_string(step.FirstBar);
  }
  const char* what = undone ? " to undo" : " to redo";
  line += left == 0 ? std::string("; nothing more") + what
                    : "; " + std::to_string(left) + " more" + what;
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
