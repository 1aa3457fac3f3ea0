// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering a tune through the virtual organ into an audio file: the same
// column records as a play, sounded as fast as the machine can.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/organ/audio_render.h"

namespace organ {

// Called after each column record with the clock ticks rendered so far.
using RenderProgress = std::function<void(long long ticksDone)>;

// The clock ticks of a play of bars 1 to `bars` of the bar store: the
// lead-in, the bars, the stop column.
long long PlayTicksOfBars(int bars);
// Of a compressed file's records (N + 1 bytes each) and the stop column.
long long PlayTicksOfRecords(const std::vector<uint8_t>& records);

// What a render came to: Why is empty, or what went wrong (the file that was
// there then stays); what it clipped.
struct RenderOutcome {
  std::string Why;
  platform::RenderClipping Clipping;
};

// Bars 1 to `bars` of the bar store, or a compressed file's records, into
// the audio file `out` of the working folder.
RenderOutcome RenderBars(int bars, const std::string& out, const RenderProgress& progress);
RenderOutcome RenderRecords(const std::vector<uint8_t>& records, const std::string& out,
                            const RenderProgress& progress);

// What a render that clipped says about it: how many samples of how many,
// and the largest gain that would not have clipped. Empty when none clipped.
std::string ClippingText(const platform::RenderClipping& clipping);
// The same in a line of the editor's box (38 characters).
std::string ShortClippingText(const platform::RenderClipping& clipping);

// tunewerk --render FILE [OUT]: the words after the command; the exit code.
int RenderCommand(const std::vector<std::string>& args);

// Editor key Alt+W: the whole tune (bars 1 to the last one used) into
// TUNE.wav, TUNE being the tune's name. The editor stores the work bar
// before, and loads the current bar and redraws the editing screen after.
void RenderWholeTune();

}  // namespace organ
