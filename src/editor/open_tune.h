// Opening a tune from the main menu's E, and the new-tune settings dialogs
// (two of them are also the editor's X and T).
#pragma once

namespace editor {

void OpenTune();
void ChooseBarDivisions();
void ChooseKey();
void SetClockTicks();

}  // namespace editor
