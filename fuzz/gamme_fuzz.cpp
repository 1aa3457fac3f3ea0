// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzing APrint .gamme scale files: any text reads into a scale whose
// tracks are in order, each number once, notes and drums within MIDI's
// range; and what the writer makes of it reads back into the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/gamme_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  exchange::ReadReport report;
  const exchange::Scale scale = exchange::ReadGamme(text, report);
  int previous = -1;
  for (const exchange::ScaleTrack& t : scale.Tracks) {
    if (t.Number <= previous) std::abort();
    previous = t.Number;
    if (t.MidiNote < 0 || t.MidiNote > 127) std::abort();
  }
  const std::string written = exchange::WriteGamme(scale);
  exchange::ReadReport again;
  const exchange::Scale back = exchange::ReadGamme(written, again);
  if (back.Tracks.size() != scale.Tracks.size()) std::abort();
  if (exchange::WriteGamme(back) != written) std::abort();
  return 0;
}
