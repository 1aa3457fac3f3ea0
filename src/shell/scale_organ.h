// SPDX-License-Identifier: GPL-2.0-or-later
// An organ made from another tool's scale (an APrint .gamme, or a book's
// scale): the configuration record, the organ profile's text and the MIDI
// settings of a new working folder, or what the record cannot hold.
#pragma once
#include <string>
#include <vector>

#include "config/organ_config.h"
#include "exchange/scale_record.h"
#include "midi/midi_settings.h"

namespace shell {

struct ScaleOrgan {
  config::OrganConfig Config;
  std::string Profile;  // TUNEWERK.INI
  midi::MidiSettings Settings;
  std::vector<std::string> Problems;  // what cannot be held; nothing is to be written then
};

// A key-frame position for every note track (middle C, MIDI 60, at the
// staff's position 41), a control for every drum and register track in
// track order, the keyplate's holes as the scale's tracks; the profile names
// the controls with their roles and drum notes and gives the [book] figures
// (the speed with the tick of tickMs).
ScaleOrgan OrganOfScale(const exchange::Scale& scale, int tickMs);

}  // namespace shell
