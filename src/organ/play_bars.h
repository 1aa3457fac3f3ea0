// Playing bars of the tune from the editor: a range, k bars from the
// current one, the current bar again and again.
#pragma once

namespace organ {

void PlayRange();
void PlayBarsFromCurrent(int k);
void RepeatCurrentBar();

}  // namespace organ
