// SPDX-License-Identifier: GPL-2.0-or-later
// The organ of a scale: notes onto their key-frame positions by the pitch
// rule, drums and registers onto controls, and the profile that says what
// each control is and how the book is cut.
#include "shell/scale_organ.h"

#include <algorithm>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "exchange/exchange_names.h"

namespace shell {

namespace {

// The printable ASCII of a text, at most `most` characters: what a
// configuration name and a control name may hold.
std::string PlainText(const std::string& text, size_t most) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < most; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127)
      out += static_cast<char>(c);
    else if (c >= 0xC0 || c < 0x80)
      out += '?';  // one mark for each character that is not ASCII
  }
  return out;
}

std::string Line(const std::string& key, const std::string& value) {
  return key + " = " + value + "\n";
}

// A [book] figure of the scale, within what the profile takes (else a
// problem); nothing when the scale gives none.
std::string Figure(const char* key, const std::optional<double>& mm, double low, double high,
                   std::vector<std::string>& problems) {
  if (!mm) return "";
  if (*mm < low || *mm > high) {
    problems.push_back("the scale's " + std::string(key) + " of " + exchange::NumberText(*mm) +
                       " is not one TUNEWERK.INI takes (" + exchange::NumberText(low) + " to " +
                       exchange::NumberText(high) + ")");
    return "";
  }
  return Line(key, exchange::NumberText(*mm));
}

}  // namespace

ScaleOrgan OrganOfScale(const exchange::Scale& scale, int tickMs) {
  ScaleOrgan organ;
  config::OrganConfig& c = organ.Config;
  config::SetPrinterDefaults(c);
  c.ConfigName = PlainText(scale.Name.empty() ? "APrint scale" : scale.Name, config::kConfigTextMax);
  c.ShadowStaves = '0';
  if (scale.TrackCount > static_cast<int>(c.KeyPositions.size()))
    organ.Problems.push_back("the scale has " + std::to_string(scale.TrackCount) +
                             " tracks, and a configuration holds at most " +
                             std::to_string(c.KeyPositions.size()));
  // Which track each position is on; the notes first, then the controls.
  std::vector<int> trackOfPosition(config::kKeyFramePositions, -1);
  std::vector<int> notes;
  std::vector<const exchange::ScaleTrack*> controls;
  for (const exchange::ScaleTrack& t : scale.Tracks) {
    if (t.Kind != exchange::TrackKind::Note) {
      controls.push_back(&t);
      continue;
    }
    const int p = config::kMiddleCPosition + 60 - t.MidiNote;
    const std::string name = "track " + std::to_string(t.Number) + " (" +
                             exchange::NameOfNote(t.MidiNote, exchange::kGammeMiddleCOctave) + ")";
    if (p < 0 || p >= config::kFirstControl) {
      organ.Problems.push_back(name + ": MIDI note " + std::to_string(t.MidiNote) +
                               " lies outside the organ's key frame (MIDI notes " +
                               std::to_string(config::kMiddleCPosition + 60 - config::kFirstControl + 1) +
                               " to " + std::to_string(config::kMiddleCPosition + 60) + ")");
      continue;
    }
    if (trackOfPosition[p] >= 0) {
      organ.Problems.push_back(name + " is the note of track " + std::to_string(trackOfPosition[p]) +
                               " too: a key-frame position has one track");
      continue;
    }
    trackOfPosition[p] = t.Number;
    notes.push_back(t.MidiNote);
  }
  if (controls.size() > static_cast<size_t>(config::kKeyFramePositions - config::kFirstControl))
    organ.Problems.push_back("the scale has " + std::to_string(controls.size()) +
                             " drum and register tracks, and an organ at most " +
                             std::to_string(config::kKeyFramePositions - config::kFirstControl) +
                             " controls");
  if (!notes.empty()) {
    const int span = *std::max_element(notes.begin(), notes.end()) -
                     *std::min_element(notes.begin(), notes.end()) + 1;
    if (span + static_cast<int>(controls.size()) > config::kColumnPositions)
      organ.Problems.push_back("the notes span " + std::to_string(span) + " semitones, which with " +
                               std::to_string(controls.size()) +
                               " controls is more than the " +
                               std::to_string(config::kColumnPositions) +
                               " places of a column");
  }
  if (!organ.Problems.empty()) return organ;

  std::string& ini = organ.Profile;
  ini = "; The organ profile of a working folder made from the APrint scale \"" +
        PlainText(scale.Name, 60) + "\".\n\n";
  for (size_t k = 0; k < controls.size(); ++k) {
    const exchange::ScaleTrack& t = *controls[k];
    trackOfPosition[config::kFirstControl + k] = t.Number;
    ini += "[control " + std::to_string(k + 1) + "]\n";
    std::string name;
    switch (t.Kind) {
      case exchange::TrackKind::Drum:
        ini += Line("role", "drum");
        name = exchange::DrumTitleOf(t.MidiNote);
        if (name.empty()) name = "Drum " + std::to_string(t.MidiNote);
        ini += Line("name", PlainText(name, config::kControlNameLength));
        ini += Line("note", std::to_string(t.MidiNote));
        break;
      case exchange::TrackKind::RegisterStart:
        ini += Line("role", "register");
        name = t.Register.empty() ? "Register " + std::to_string(k + 1) : t.Register;
        ini += Line("name", PlainText(name, config::kControlNameLength));
        // A scale says nothing of a register's sound: the voice's own program.
        ini += Line("program", std::to_string(config::VoiceProfile{}.Program));
        break;
      default:
        // A reset of registers has no sound of its own.
        ini += Line("role", "silent");
        name = t.ResetAll ? std::string("Reset all") : "Reset " + t.RegisterSet;
        ini += Line("name", PlainText(name, config::kControlNameLength));
        break;
    }
    ini += "\n";
  }
  std::vector<std::string>& problems = organ.Problems;
  ini += "[book]\n";
  ini += Figure("width", scale.WidthMm, 1, 100000, problems);
  ini += Figure("first-track", scale.FirstTrackMm, 0, 100000, problems);
  ini += Figure("track-pitch", scale.TrackPitchMm, 0.1, 1000, problems);
  ini += Figure("hole-width", scale.HoleWidthMm, 0.1, 1000, problems);
  if (scale.SpeedMmPerS) {
    ini += Figure("speed", scale.SpeedMmPerS, 0.1, 10000, problems);
    ini += Line("tick-ms", std::to_string(tickMs));
  }
  ini += Figure("min-hole", scale.MinimumHoleMm, 0, 1000, problems);
  ini += Figure("min-gap", scale.MinimumGapMm, 0, 1000, problems);
  ini += Line("start", scale.RightToLeft ? "right" : "left");
  if (!problems.empty()) return organ;

  // The keys in packed order (the notes from the top one down, then the
  // controls), each on its track counted from 1.
  int key = 0;
  for (int p = 0; p < config::kKeyFramePositions; ++p) {
    if (trackOfPosition[p] < 0) continue;
    config::TogglePosition(c, p);
    c.KeyPositions[key++] = static_cast<int16_t>(trackOfPosition[p] + 1);
  }
  c.KeyplateHoles = static_cast<int16_t>(scale.TrackCount);
  organ.Settings = midi::SettingsForNotes(notes);
  return organ;
}

}  // namespace shell
