// SPDX-License-Identifier: GPL-2.0-or-later
// Looking up the tracks of a scale.
#include "exchange/scale_record.h"

namespace exchange {

const ScaleTrack* FindTrack(const Scale& scale, int number) {
  for (const ScaleTrack& t : scale.Tracks)
    if (t.Number == number) return &t;
  return nullptr;
}

}  // namespace exchange
