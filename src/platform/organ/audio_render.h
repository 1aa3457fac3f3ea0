// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering the organ's bytes into an audio file: the virtual organ on a
// clock of its own, 44100 frames a second, as fast as the machine can. A
// column that is due at t microseconds is sounded at frame
// round(44100 * t / 1000000), so two renders of one tune are the same.
#pragma once
#include <cstdint>
#include <string>

#include "platform/organ/virtual_organ.h"

namespace platform {

constexpr int kRenderRate = 44100;
// The sound after the stop column: the pipes' release and the reverberation.
constexpr long long kRenderReleaseUs = 1500000;
// The longest render of every format: what the 4 GiB of a WAV file's data
// hold, in whole hours.
constexpr long long kRenderMaxUs = 6LL * 3600 * 1000000;

enum class AudioKind : uint8_t { Wav, Flac, Ogg };

// The kind of an audio file by its name's extension (.wav, .flac, .ogg, any
// case); false for any other name.
bool AudioKindOf(const std::string& name, AudioKind& kind);

// The frame of a time in microseconds.
long long RenderFrame(long long us);

// Starts rendering into `name` (a file of the working folder, or a path, as
// CreateOutput takes it), a play of playUs microseconds at tickMs a clock
// tick: the synthesizer module and the voice's soundfont loaded. From now on
// the organ port's bytes go to the render. False with the reason (a play
// whose sound passes kRenderMaxUs, a file type this system cannot write
// included), or with the DOS code of a
// file error in ioCode.
bool BeginRender(const std::string& name, long long playUs, int tickMs, std::string& why,
                 int& ioCode);
bool Rendering();
void RenderByte(uint8_t byte);
void SetRenderLayout(const OrganLayout& layout);

// What a render clipped: the samples (of either side) beyond full scale, of
// all its samples, and the largest gain of the voice that would have kept
// the loudest one within full scale.
struct RenderClipping {
  long long Clipped = 0;
  long long Samples = 0;
  double LargestGain = 0;  // where any clipped
};

// The play sounded out to its end and the release, the file put in place
// through the safe save: every format the same number of frames. False with
// the reason or the DOS code of a file error in ioCode; the old file then
// stays.
bool EndRender(std::string& why, int& ioCode, RenderClipping& clipping);
// A render given up: nothing is written.
void AbandonRender();

}  // namespace platform
