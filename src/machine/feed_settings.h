// SPDX-License-Identifier: GPL-2.0-or-later
// What a live run needs to know of the machine beyond its program.
#pragma once

namespace machine {

struct FeedSettings {
  int Baud = 115200;
  bool BufferFlow = false;  // as many lines as GRBL's receive buffer holds, else one per ok
  bool Laser = false;       // a stop turns the beam off (M5) as well as holding the feed
};

}  // namespace machine
