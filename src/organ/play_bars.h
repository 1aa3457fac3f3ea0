// SPDX-License-Identifier: GPL-2.0-or-later
// Playing bars of the tune from the editor: a range, k bars from the
// current one, the current bar again and again. Keys are looked at only
// between bars, so a bar that has begun is always sent whole.
#pragma once

namespace organ {

// Editor key 0: asks for the first and last bar, plays them with the lead-in
// and stop columns, and shows the time the play took. The editor stores the
// work bar before and loads the current bar again after.
void PlayRange();
// Editor keys 1 to 9: stores the work bar, sends the lead-in and plays up
// to k bars from the current one (not past the bar capacity); a key stops
// after a bar. The editor sends the stop column and takes the waiting keys.
void PlayBarsFromCurrent(int k);
// Editor key Z: the work bar as it stands, at the current bar's clock ticks,
// until a key; then the stop column, and the waiting keys taken.
void RepeatCurrentBar();

}  // namespace organ
