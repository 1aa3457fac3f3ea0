// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI command without the screens: tunewerk --convert IN.mid... [OUT]
// [--spreader N] [--leader N] [--fit] [--fold] [--restrike] [--repair].
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "midi/convert_song.h"

namespace midi {

// What --repair does to the music before it is written: mends it in place
// (barCount bars as a music file holds them, at most the bar store's, each
// with its entry of the clock ticks) and says what it did in lines for
// standard output, and what it could not in lines for standard error. The
// caller that knows the book hands it in.
struct MendReport {
  std::vector<std::string> Done, NotDone;
};
using MusicMender = MendReport (*)(uint8_t* bars, int barCount, const uint8_t* clockTicks);

// The words after the command; returns the exit code: 0 when every file was
// converted, 1 when one was not, 2 for a command line that cannot be used
// (--repair without a mender among them). gap gives the columns a
// --restrike leaves between two strokes of a note.
int ConvertCommand(const std::vector<std::string>& args, MusicMender mender = nullptr,
                   GapColumns gap = nullptr);

}  // namespace midi
