// SPDX-License-Identifier: GPL-2.0-or-later
// Strokes found in a recorded sound: the raw 16-bit stereo frames that
// FluidSynth's file driver writes (a name ending in .raw), and the frames
// at which a stroke rises out of silence. The test of the heard onsets and
// its benchmark read their recordings with these.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

constexpr int kSoundRate = 44100;
constexpr int kSoundBlockFrames = 64;  // the synthesizer's block

// The left side of each frame of a raw file of 16-bit little-endian stereo.
inline std::vector<int16_t> ReadRawLeft(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> left;
  left.reserve(bytes.size() / 4);
  for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                        (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return left;
}

// The frames where the sound first goes above `threshold` after at least
// `quietFrames` frames at or below it.
inline std::vector<long long> SoundOnsets(const std::vector<int16_t>& frames, int threshold,
                                          long long quietFrames) {
  std::vector<long long> onsets;
  long long quiet = quietFrames;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (std::abs(static_cast<int>(frames[i])) <= threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= quietFrames) onsets.push_back(static_cast<long long>(i));
    quiet = 0;
  }
  return onsets;
}

// The strokes the test and the benchmark play: General MIDI claves, whose
// attack is sharp. They peak near 4500; their tail and the reverb stay
// below the threshold, and die away within the quiet that a stroke needs
// before it, so that strokes 100 ms apart are each found.
constexpr int kClaves = 75;
constexpr int kStrokeThreshold = 1500;
constexpr long long kStrokeQuietFrames = 2000;

inline std::vector<long long> StrokeOnsets(const std::filesystem::path& raw) {
  return SoundOnsets(ReadRawLeft(raw), kStrokeThreshold, kStrokeQuietFrames);
}

// The frame of a time in microseconds.
inline double FrameOfUs(long long us) {
  return static_cast<double>(us) * kSoundRate / 1e6;
}

}  // namespace testsupport
