// Playing bars (not built yet).
#include "organ/play_bars.h"

namespace organ {

void PlayRange() {}
void PlayBarsFromCurrent(int) {}
void RepeatCurrentBar() {}

}  // namespace organ
