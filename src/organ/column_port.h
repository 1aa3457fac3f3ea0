// SPDX-License-Identifier: GPL-2.0-or-later
// Column records on the organ port: packing a column into the port bytes,
// playing a bar, the lead-in and stop columns.
#pragma once
#include <array>
#include <cstdint>

#include "config/derived.h"
#include "config/organ_profile.h"
#include "platform/organ/virtual_organ.h"

namespace organ {

using ColumnBytes = std::array<uint8_t, 15>;

constexpr uint8_t kLeadInTicks = 10;
constexpr uint8_t kStopTicks = 1;

struct PackedColumn {
  ColumnBytes Packed{};     // the used positions side by side from byte 0 bit 0
  ColumnBytes PortBytes{};  // packed bytes N - 1 down to 0; the first N are sent
};

PackedColumn PackColumn(const ColumnBytes& column);  // for the run's organ
PackedColumn PackColumn(const ColumnBytes& column, const config::DerivedConfig& organ);
// One byte to the organ interface, in order, nothing added.
void SendPortByte(uint8_t value);
void PlayBar(int bar);  // columns 0 to 47 of the work bar, at bar's clock ticks
void SendLeadIn();
void SendStop();

// What the organ's records carry, for the port's decoding: N, the MIDI note
// of each used note (key-frame position 41 is middle C, as the profile's
// [midi] says), and each used control as the organ profile makes it (a
// register, a drum or silent, and its own MIDI mapping when it has one).
platform::OrganLayout PortLayout();  // the run's organ and profile
platform::OrganLayout PortLayout(const config::DerivedConfig& organ,
                                 const config::OrganProfile& profile);
// One control of the profile as a used position.
platform::PositionVoice ControlVoice(const config::ControlProfile& control);

}  // namespace organ
