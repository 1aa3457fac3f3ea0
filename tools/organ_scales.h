// The public organ scales of examples/organs/: for each, the organ
// configuration and the MIDI settings of its working folder, made with the
// program's own record encoders. tools/scale_folders.cpp writes them; a unit
// test checks the committed files against them byte for byte.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/derived.h"
#include "config/organ_config.h"
#include "config/organ_profile.h"
#include "midi/midi_settings.h"

namespace scales {

struct OrganScale {
  const char* Name;            // the folder under examples/organs/, and --scale NAME
  const char* ConfigName;      // the organ's name in TUNEWERK.CON (at most 20 characters)
  std::vector<int> MidiNotes;  // lowest first
};

inline const std::vector<OrganScale>& Scales() {
  static const std::vector<OrganScale> kScales = {
      {"20-note", "20-note Carl Frei", {53, 58, 60, 62, 63, 64, 65, 67, 69, 70,
                                        72, 74, 75, 76, 77, 79, 81, 82, 84, 86}},
      {"26-note", "26-note Alderman", {43, 45, 48, 50, 52, 53, 54, 55, 57, 59, 60, 61, 62,
                                       64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 76, 77}},
      {"31-note", "31-note Raffin", {46, 48, 51, 53, 56, 58, 60, 61, 62, 63, 64, 65, 67, 68, 69, 70,
                                     72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 84, 85, 86, 87}},
  };
  return kScales;
}

// The key-frame position of a MIDI note: the staff reads position 41 as
// middle C, one position a semitone.
inline int PositionOf(int midiNote) {
  return config::kMiddleCPosition + 60 - midiNote;
}

// The organ: the scale's notes and no controls, the printer defaults of a
// fresh configuration, a keyplate hole for each note in order.
inline config::OrganConfig ConfigOf(const OrganScale& scale) {
  config::OrganConfig c;
  config::SetPrinterDefaults(c);
  c.ConfigName = scale.ConfigName;
  c.ShadowStaves = '0';
  for (int m : scale.MidiNotes) config::TogglePosition(c, PositionOf(m));
  c.KeyplateHoles = static_cast<int16_t>(scale.MidiNotes.size());
  for (size_t k = 0; k < scale.MidiNotes.size(); ++k)
    c.KeyPositions[k] = static_cast<int16_t>(k + 1);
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

}  // namespace scales
