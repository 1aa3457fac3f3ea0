// SPDX-License-Identifier: GPL-2.0-or-later
// Shared pieces of the end-to-end tests of the render: the sound of a file
// read back (WAV by hand, FLAC and Ogg through libsndfile), and a tune for
// the small organ of voices_e2e_helpers.h.
#pragma once
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "voices_e2e_helpers.h"

namespace rendere2e {

constexpr int kRate = 44100;
constexpr long long kReleaseMs = 1500;

// The frames of a 16-bit stereo sound, both sides as one number each.
struct Wave {
  std::vector<int16_t> samples;  // left, right, left, ...
  long long Frames() const { return static_cast<long long>(samples.size() / 2); }
  int Peak(double fromS, double toS) const {
    int peak = 0;
    const long long from = std::llround(fromS * kRate), to = std::llround(toS * kRate);
    for (long long i = 2 * from; i < 2 * to && i < static_cast<long long>(samples.size()); ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
    return peak;
  }
};

inline Wave ReadWave(const std::string& bytes) {
  Wave w;
  if (bytes.size() < 44) return w;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    w.samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                             (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return w;
}

// Any sound file libsndfile reads, as 16-bit stereo; no samples when it
// cannot be read or is not stereo at 44100 Hz.
inline Wave ReadSoundFile(const std::filesystem::path& path) {
  Wave w;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return w;
  if (info.channels == 2 && info.samplerate == kRate) {
    w.samples.resize(static_cast<size_t>(2 * info.frames));
    const sf_count_t got = sf_readf_short(file, w.samples.data(), info.frames);
    w.samples.resize(static_cast<size_t>(2 * std::max<sf_count_t>(got, 0)));
  }
  sf_close(file);
  return w;
}

// One bar at 10 ms a tick and 10 ticks a column: middle C for the first 12
// columns (1.2 s after the lead-in's 0.1 s), then 3.6 s of silence; the stop
// column makes 4.91 s of play.
inline std::string HalfSilentTune() {
  std::vector<std::vector<int>> columns(12, {2});
  return voicese2e::Music({voicese2e::Bar(columns)}, 10);
}

// The editor's Alt+W on the folder's TUNE.exp: the program's run, and the
// screen while the box of the render waits for its key.
inline testsupport::RunResult AltW(const testsupport::TempFolder& folder, testsupport::Dump& box) {
  using namespace testsupport;
  std::vector<std::string> script = StartEditing();
  Append(script, {"key Enter", PointAway(), "key Alt+W", DumpLine(folder, "rendered"), "key Space",
                  "key Esc", "key Enter", "key N", "key Q"});
  RunResult run = RunProgram(folder, script);
  box = DumpAt(folder, "rendered");
  return run;
}

}  // namespace rendere2e
