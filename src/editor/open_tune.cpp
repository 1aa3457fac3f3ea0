// Opening a tune (not built yet).
#include "editor/open_tune.h"

namespace editor {

void OpenTune() {}
void ChooseBarDivisions() {}
void ChooseKey() {}
void SetClockTicks() {}

}  // namespace editor
