// SPDX-License-Identifier: GPL-2.0-or-later
// The time a play took, in whole seconds of the time of day.
#pragma once

namespace organ {

// Hours x 3600 + minutes x 60 + seconds; hundredths are dropped.
int SecondsOfDay();

// From a start to an end time of day; a play that runs across midnight ends
// on the next day, so a day is added.
int ElapsedSeconds(int start, int end);

}  // namespace organ
