// SPDX-License-Identifier: GPL-2.0-or-later
// The bar store read as book columns, and track names.
#include "printing/book_music.h"

#include <algorithm>

#include "organ/column_port.h"
#include "platform/cp437.h"
#include "printing/template_lines.h"
#include "tune/bar_store.h"

namespace printing {

namespace {

int UsedKeys() {
  const config::DerivedConfig& d = config::gDerived;
  return std::min(d.UsedNotes + d.UsedControls, config::kColumnPositions);
}

// The column positions of the used keys in packed order: key n (1-based) at [n - 1].
std::vector<int> KeyColumnPositions(const config::DerivedConfig& d) {
  std::vector<int> positions;
  for (int p = 0; p < config::kColumnPositions; ++p)
    if (d.UsedPositionMask[p / 8] & (1 << (p % 8))) positions.push_back(p);
  return positions;
}

}  // namespace

BookMusic StoredMusic(int first, int last) {
  return MusicOfBars(tune::StoredBar(first), last - first + 1,
                     tune::gTuneHeader.ClockTicks.data() + first - 1, first);
}

BookMusic MusicOfBars(const uint8_t* bars, int barCount, const uint8_t* clockTicks, int firstBar) {
  BookMusic music;
  music.FirstBar = firstBar;
  const int b = config::gDerived.ColumnBytes;
  const int keys = UsedKeys();
  for (int bar = 0; bar < barCount; ++bar) {
    music.BarTicks.push_back(clockTicks[bar]);
    const uint8_t* stored = bars + bar * kBookBarColumns * b;
    for (int c = 0; c < kBookBarColumns; ++c) {
      organ::ColumnBytes column{};
      std::copy_n(stored + c * b, b, column.begin());
      const organ::PackedColumn packed = organ::PackColumn(column);
      std::string line = printing::CutLine(
          printing::TemplateLine(packed.Packed, b, keys, config::gConfig.KeyPositions),
          config::gConfig.KeyplateHoles);
      line.pop_back();  // the right-hand mark
      music.Holes.push_back(line);
    }
  }
  return music;
}

std::string MidiNoteName(int midiNote) {
  static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
  const int octave = (midiNote >= 0 ? midiNote / 12 : (midiNote - 11) / 12) - 1;
  return kNames[((midiNote % 12) + 12) % 12] + std::to_string(octave);
}

namespace {

// Track t (1 to tracks) of every used key placed on one, by the first key
// placed there: its column position.
std::vector<int> TrackColumnPositions(const config::OrganConfig& config,
                                      const config::DerivedConfig& derived, int tracks) {
  std::vector<int> found(tracks + 1, -1);
  const std::vector<int> positions = KeyColumnPositions(derived);
  const int keys = std::min<int>(positions.size(), config::kColumnPositions);
  for (int n = 1; n <= keys; ++n) {
    const int t = config.KeyPositions[n - 1];
    if (t >= 1 && t <= tracks && found[t] < 0) found[t] = positions[n - 1];
  }
  return found;
}

}  // namespace

std::vector<std::string> TrackNames(const config::OrganConfig& config,
                                    const config::DerivedConfig& derived,
                                    const config::OrganProfile& profile, int tracks) {
  std::vector<std::string> names(tracks + 1);
  const std::vector<int> found = TrackColumnPositions(config, derived, tracks);
  for (int t = 1; t <= tracks; ++t) {
    const int cp = found[t];
    if (cp < 0) continue;
    if (cp < derived.NoteSpan)
      names[t] = MidiNoteName(config::MidiNoteOfPosition(derived.TopUsedNote + cp, profile.Midi));
    else
      names[t] = platform::Utf8Of(config::ControlName(profile, cp - derived.NoteSpan + 1));
  }
  return names;
}

std::vector<std::string> TrackKinds(const config::OrganConfig& config,
                                    const config::DerivedConfig& derived,
                                    const config::OrganProfile& profile, int tracks) {
  std::vector<std::string> kinds(tracks + 1);
  const std::vector<int> found = TrackColumnPositions(config, derived, tracks);
  for (int t = 1; t <= tracks; ++t) {
    const int cp = found[t];
    if (cp < 0) continue;
    if (cp < derived.NoteSpan) {
      kinds[t] = "note";
      continue;
    }
    const int control = cp - derived.NoteSpan + 1;
    const config::ControlRole role = control <= config::kProfileControls
                                         ? profile.Controls[control - 1].Role
                                         : config::ControlRole::Silent;
    kinds[t] = role == config::ControlRole::Register ? "register"
               : role == config::ControlRole::Drum   ? "drum"
                                                     : "silent";
  }
  return kinds;
}

void ClearTrackCell(uint8_t* bars, int column, int track) {
  const config::DerivedConfig& d = config::gDerived;
  const std::vector<int> positions = KeyColumnPositions(d);
  uint8_t* bytes = bars + column * d.ColumnBytes;
  for (size_t n = 1; n <= positions.size(); ++n) {
    if (config::gConfig.KeyPositions[n - 1] != track) continue;
    const int cp = positions[n - 1];
    bytes[cp / 8] &= static_cast<uint8_t>(~(1 << (cp % 8)));
  }
}

}  // namespace printing
