// SPDX-License-Identifier: GPL-2.0-or-later
// The public organ scales of examples/organs/: for each, the organ
// configuration, the MIDI settings and the organ profile of its working
// folder, made with the program's own record encoders. tools/scale_folders.cpp
// writes them; a unit test checks the committed files against them byte for
// byte.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "midi/midi_settings.h"

namespace scales {

// The published figures of a scale's roll or book, in millimetres (speed in
// mm/s); 0 where no figure is published, which leaves it a setting.
struct BookFigures {
  double Width = 0;
  double FirstTrack = 0;  // the edge to the middle of keyplate hole 1
  double TrackPitch = 0;
  double HoleWidth = 0;
  double Speed = 0;
  bool Rounded = false;  // holes of a round punch: slots with half-round ends
};

// The template's tracks across the paper, in printer units: chosen so that
// the PDF template draws the tracks of the book's figures as nearly as the
// printer unit allows (README.txt of each folder says how nearly).
struct PrinterFactors {
  int HoleWidthFactor = 800;
  int LeftMarginMark = 10;
  int RightMarginMark = 10;
};

struct OrganScale {
  const char* Name;            // the folder under examples/organs/, and --scale NAME
  const char* ConfigName;      // the organ's name in TUNEWERK.CON (at most 20 characters)
  const char* Title;           // "20-note organ (Carl Frei scale)", for the profile's head
  std::vector<int> MidiNotes;  // lowest first
  // The MIDI note of every keyplate hole, hole 1 (nearest the reference
  // edge) first: the order of the tracks across the roll. Empty: the notes
  // rising from hole 1.
  std::vector<int> HoleOrder;
  PrinterFactors Printer;
  BookFigures Book;
  std::vector<const char*> BookNote;  // comment lines above [book] in the profile
};

// The standard 20-note roll, which the 20-note organs in B flat and in C
// both play, and the printer factors that come nearest its tracks.
inline const BookFigures kTwentyNoteRoll = {110, 9.95, 3.85, 3, 65, true};
inline const PrinterFactors kTwentyNoteFactors = {182, 14, 55};
inline const std::vector<const char*> kTwentyNoteRollNote = {
    "The standard 20-note roll (README.txt names the source of every",
    "figure): track 1, the bass, 9.95 mm from the edge; speed is the",
    "middle of the published 6 to 7 cm/s."};

inline const std::vector<OrganScale>& Scales() {
  static const std::vector<OrganScale> kScales = {
      {"20-note",
       "20-note Carl Frei",
       "20-note organ (Carl Frei scale)",
       {53, 58, 60, 62, 63, 64, 65, 67, 69, 70, 72, 74, 75, 76, 77, 79, 81, 82, 84, 86},
       {},  // the bass at the edge, the notes rising across the roll
       kTwentyNoteFactors,
       kTwentyNoteRoll,
       kTwentyNoteRollNote},
      {"20-note-c",
       "20-note Frei in C",
       "20-note organ (Carl Frei scale in C)",
       // The 20-note organ a whole tone higher, on the same roll.
       {55, 60, 62, 64, 65, 66, 67, 69, 71, 72, 74, 76, 77, 78, 79, 81, 83, 84, 86, 88},
       {},
       kTwentyNoteFactors,
       kTwentyNoteRoll,
       kTwentyNoteRollNote},
      {"26-note",
       "26-note Alderman",
       "26-note organ (Alderman / Wright scale)",
       {43, 45, 48, 50, 52, 53, 54, 55, 57, 59, 60, 61, 62,
        64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 76, 77},
       // The 20-note roll a whole tone down: its 20 notes at its own places,
       // one more in the bass margin (A2), five in the treble margin.
       {45, 43, 48, 50, 52, 53, 54, 55, 57, 59, 60, 62, 64,
        65, 66, 67, 69, 71, 72, 74, 76, 61, 68, 70, 73, 77},
       {237, 5, 9},
       // One track pitch nearer the edge than the 20-note roll's bass.
       {kTwentyNoteRoll.Width, kTwentyNoteRoll.FirstTrack - kTwentyNoteRoll.TrackPitch,
        kTwentyNoteRoll.TrackPitch, kTwentyNoteRoll.HoleWidth, kTwentyNoteRoll.Speed, true},
       {"The standard 20-note roll with six more tracks in its margins",
        "(README.txt names the sources): track 1, in the bass margin, one",
        "track pitch nearer the edge than the 20-note roll's bass (9.95 mm);",
        "the 20-note roll's tracks are tracks 2 to 21."}},
      {"31-note",
       "31-note Raffin",
       "31-note organ (Raffin scale)",
       {46, 48, 51, 53, 56, 58, 60, 61, 62, 63, 64, 65, 67, 68, 69, 70,
        72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 84, 85, 86, 87},
       {},  // assumed: no published order
       {219, 17, 17},
       {},
       {"No published figures of the 31-note roll were found (README.txt):",
        "measure your organ's tracker bar and give them here (width,",
        "first-track, track-pitch, hole-width). Until then the book takes its",
        "tracks from TUNEWERK.CON: a place-holder, 31 tracks about 3 mm apart",
        "across a roll of about 110 mm."}},
  };
  return kScales;
}

// The key-frame position of a MIDI note: the staff reads position 41 as
// middle C, one position a semitone.
inline int PositionOf(int midiNote) {
  return config::kMiddleCPosition + 60 - midiNote;
}

// The MIDI note of every keyplate hole, hole 1 first.
inline const std::vector<int>& HoleNotes(const OrganScale& scale) {
  return scale.HoleOrder.empty() ? scale.MidiNotes : scale.HoleOrder;
}

// The keyplate hole (1-based) of a MIDI note of the scale; 0 when it has none.
inline int HoleOf(const OrganScale& scale, int midiNote) {
  const std::vector<int>& notes = HoleNotes(scale);
  for (size_t h = 0; h < notes.size(); ++h)
    if (notes[h] == midiNote) return static_cast<int>(h + 1);
  return 0;
}

// The organ: the scale's notes and no controls, the printer defaults of a
// fresh configuration with the scale's factors across the paper, and each
// note's keyplate hole. The used keys count from the top note down.
inline config::OrganConfig ConfigOf(const OrganScale& scale) {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.ConfigName = scale.ConfigName;
  c.ShadowStaves = '0';
  for (int m : scale.MidiNotes) config::TogglePosition(c, PositionOf(m));
  c.KeyplateHoles = static_cast<int16_t>(scale.MidiNotes.size());
  c.HoleWidthFactor = static_cast<int16_t>(scale.Printer.HoleWidthFactor);
  c.LeftMarginMark = static_cast<int16_t>(scale.Printer.LeftMarginMark);
  c.RightMarginMark = static_cast<int16_t>(scale.Printer.RightMarginMark);
  const size_t keys = scale.MidiNotes.size();
  for (size_t k = 0; k < keys; ++k)
    c.KeyPositions[k] = static_cast<int16_t>(HoleOf(scale, scale.MidiNotes[keys - 1 - k]));
  return c;
}

// Each MIDI note of the scale onto the organ note of its pitch.
inline midi::MidiSettings SettingsOf(const OrganScale& scale) {
  return midi::SettingsForNotes(scale.MidiNotes);
}

inline std::string ConfigBytes(const OrganScale& scale) {
  const auto bytes = config::EncodeConfig(ConfigOf(scale));
  return std::string(bytes.begin(), bytes.end());
}

inline std::string SettingsBytes(const OrganScale& scale) {
  const auto bytes = midi::EncodeMidiSettings(SettingsOf(scale));
  return std::string(bytes.begin(), bytes.end());
}

// "9.95", "110": a figure as the profile holds it.
inline std::string FigureText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// TUNEWERK.INI: the voice, the MIDI mapping and the book of the scale.
inline std::string ProfileText(const OrganScale& scale) {
  std::string t;
  t += "; The organ profile of the " + std::string(scale.Title) + ", beside its\n";
  t += "; TUNEWERK.CON. The scale gives no controls: add a [control N] section for\n";
  t += "; each control you give the organ (role, name, program or note). Every key\n";
  t += "; is described in the manual (TUNEWERK.doc, \"The organ profile: TUNEWERK.INI\").\n";
  t += "\n[voice]\nprogram = 19\n\n[midi]\nchannel = 1\nmiddle-c = 60\n\n";
  for (const char* line : scale.BookNote) t += "; " + std::string(line) + "\n";
  t += "[book]\n";
  const BookFigures& b = scale.Book;
  const std::pair<const char*, double> figures[] = {{"width", b.Width},
                                                    {"first-track", b.FirstTrack},
                                                    {"track-pitch", b.TrackPitch},
                                                    {"hole-width", b.HoleWidth},
                                                    {"speed", b.Speed}};
  for (const auto& [key, value] : figures)
    if (value > 0) t += std::string(key) + " = " + FigureText(value) + "\n";
  if (b.Rounded) t += "hole-shape = rounded\n";
  return t;
}

}  // namespace scales
