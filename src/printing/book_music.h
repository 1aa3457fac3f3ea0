// SPDX-License-Identifier: GPL-2.0-or-later
// The music as the book holds it: for every column of the bars to cut, which
// tracks have a hole (the template line the printer would get), and the
// clock ticks of each bar; the names of the tracks; and the way back from a
// track to the bits of the bar store, for the repair.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"

namespace printing {

constexpr int kBookBarColumns = 48;

struct BookMusic {
  int FirstBar = 1;
  // Column j (0 from the first bar's column 0): Holes[j][t - 1] for track t,
  // '0' a hole, as printing::CutLine has it (the right-hand mark left off).
  std::vector<std::string> Holes;
  std::vector<int> BarTicks;  // the clock ticks of each bar, from FirstBar on

  int Columns() const { return static_cast<int>(Holes.size()); }
  bool On(int column, int track) const {
    const std::string& line = Holes[column];
    return track >= 1 && track <= static_cast<int>(line.size()) && line[track - 1] == '0';
  }
};

// Bars first to last of the bar store, for the working folder's organ.
BookMusic StoredMusic(int first, int last);
// barCount bars laid out as the bar store and a music file hold them (48
// columns of B bytes each), with the clock ticks of each bar.
BookMusic MusicOfBars(const uint8_t* bars, int barCount, const uint8_t* clockTicks, int firstBar);

// The name of every track (index t, 1 to tracks; [0] empty): the note name
// with its octave ("C4") or the control's name, from the first key placed on
// it. UTF-8, as the templates, cut files and the terminal take it.
std::vector<std::string> TrackNames(const config::OrganConfig& config,
                                    const config::DerivedConfig& derived,
                                    const config::OrganProfile& profile, int tracks);
// What every track is, indexed as TrackNames: "note", or a control's role
// ("register", "drum", "silent").
std::vector<std::string> TrackKinds(const config::OrganConfig& config,
                                    const config::DerivedConfig& derived,
                                    const config::OrganProfile& profile, int tracks);

// "C4", "F#5": a MIDI note's name, middle C (60) being C4.
std::string MidiNoteName(int midiNote);

// Clears every key placed on the track in the column of bars laid out as
// MusicOfBars takes them (column counted from their first).
void ClearTrackCell(uint8_t* bars, int column, int track);

}  // namespace printing
